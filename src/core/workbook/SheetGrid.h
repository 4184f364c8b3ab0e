#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <limits>
#include <map>
#include <optional>

namespace mazhou::workbook {

/// Every column of a sheet.
inline constexpr int kAllColumns = std::numeric_limits<int>::max();

/// The display texts of one sheet, kept sparse (a used range can be huge while few cells hold a
/// value), and only as far as the rows need them: with `keptColumns` n, each row keeps its n
/// leftmost cells with text. Whatever the first column of the used range turns out to be, its
/// first n columns are among those, so a hostile sheet with a cell in every row's last column
/// costs a few bytes a row, not a row of 16,384 texts. Rows and columns are 0-based.
class SheetGrid {
public:
    explicit SheetGrid(int keptColumns = kAllColumns);

    /// Remembers the text of a cell; a later text replaces an earlier one. An empty text removes
    /// the cell (only exact with all columns kept: a cell dropped earlier does not come back).
    /// True when the text is kept (it is among its row's leftmost cells).
    bool setText(int row, int column, const QString& text);

    /// Widens the used range to start at `column` at the latest (the sheet's own dimension).
    void includeColumn(int column);

    /// The rows that hold at least one text, top to bottom; each lists the cells from the first
    /// column of the used range up to its last text, empty texts for the cells between, and at
    /// most `keptColumns` of them. The grid is empty afterwards.
    QList<QStringList> takeRows();

private:
    struct Cell {
        int column = 0;
        QString text;
    };
    struct Row {
        QVarLengthArray<Cell, 2> cells; // the leftmost kept cells, by column
        int lastColumn = -1;     // the last column with text, kept or not
    };

    bool put(int row, Cell cell);

    int m_keptColumns;
    std::map<int, Row> m_rows;
    std::optional<int> m_firstColumn;
};

} // namespace mazhou::workbook
