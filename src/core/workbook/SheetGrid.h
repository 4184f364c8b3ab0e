#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace mazhou::workbook {

/// The display texts of one sheet, kept sparse (a used range can be huge while few cells hold a
/// value). Rows and columns are 0-based.
class SheetGrid {
public:
    /// Remembers the text of a cell; empty texts are not kept, a later text replaces an earlier one.
    void setText(int row, int column, const QString& text);

    /// Widens the used range to start at `column` at the latest (the sheet's own dimension).
    void includeColumn(int column);

    /// The rows that hold at least one text, top to bottom; each lists the cells from the first
    /// column of the used range up to its last text, empty texts for the cells between.
    QList<QStringList> rows() const;

private:
    std::map<int, std::map<int, QString>> m_cells;
    std::optional<int> m_firstColumn;
};

} // namespace mazhou::workbook
