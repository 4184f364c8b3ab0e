#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace mazhou::workbook {

/// Every column of a sheet.
inline constexpr int kAllColumns = std::numeric_limits<int>::max();

/// Receives the rows of a sheet one at a time, top to bottom, each row's texts moved in.
using SheetRowSink = std::function<void(QStringList&& row)>;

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

    /// True when row `row` already keeps its `keptColumns` cells, all left of `column`: a cell
    /// there can never be kept (the row has text whatever it holds), so a reader may skip it unread.
    bool isFullBefore(int row, int column);

    /// Widens the used range to start at `column` at the latest (the sheet's own dimension).
    void includeColumn(int column);

    /// Hands the rows that hold at least one text to `onRow`, top to bottom; each lists the
    /// cells from the first column of the used range up to its last text, empty texts for the
    /// cells between, and at most `keptColumns` of them. Each row leaves the grid as it is
    /// handed over, so a large sheet is never held twice; the grid is empty afterwards.
    void takeRows(const SheetRowSink& onRow);
    /// The same rows as a list.
    QList<QStringList> takeRows();

private:
    struct Cell {
        int column = 0;
        QString text;
    };
    struct Row {
        int index = 0;
        int lastColumn = -1;            // the last column with text, kept or not
        QVarLengthArray<Cell, 2> cells; // the leftmost kept cells, by column
    };

    Row* find(int row);
    Row& findOrAdd(int row);
    bool put(int row, Cell cell);
    QStringList takeTexts(Row& row, int firstColumn) const;

    int m_keptColumns;
    // Sheets list their rows top to bottom: those rows are appended here, in blocks reserved
    // whole. A block is one allocation of its own, given back whole once its rows are taken,
    // so the texts the caller keeps are not left scattered between freed rows. A row that
    // comes after a lower one (a hand-made or hostile sheet) goes to m_strays. A row is in
    // one of the two, never both.
    std::vector<std::vector<Row>> m_blocks;
    std::map<int, Row> m_strays;
    std::optional<int> m_firstColumn;
};

} // namespace mazhou::workbook
