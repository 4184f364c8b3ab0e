#include "workbook/SheetGrid.h"

#include <algorithm>

namespace mazhou::workbook {

SheetGrid::SheetGrid(int keptColumns) : m_keptColumns(std::max(keptColumns, 1)) {}

bool SheetGrid::setText(int row, int column, const QString& text)
{
    if (text.isEmpty()) {
        const auto found = m_rows.find(row);
        if (found == m_rows.end())
            return false;
        Row& target = found->second;
        const auto at = std::find_if(target.cells.begin(), target.cells.end(), [column](const Cell& cell) { return cell.column == column; });
        if (at == target.cells.end())
            return false;
        target.cells.erase(at);
        if (column == target.lastColumn)
            target.lastColumn = target.cells.empty() ? -1 : target.cells.back().column;
        return false;
    }
    return put(row, Cell{column, text});
}

bool SheetGrid::put(int row, Cell cell)
{
    includeColumn(cell.column);
    Row& target = m_rows[row];
    target.lastColumn = std::max(target.lastColumn, cell.column);
    QVarLengthArray<Cell, 2>& cells = target.cells;
    // Cells mostly come left to right: the common case appends.
    auto at = std::lower_bound(cells.begin(), cells.end(), cell.column, [](const Cell& c, int column) { return c.column < column; });
    if (at != cells.end() && at->column == cell.column) {
        *at = std::move(cell);
        return true;
    }
    if (at == cells.end() && cells.size() >= m_keptColumns)
        return false; // right of every kept cell: never among the first columns
    cells.insert(at, std::move(cell));
    if (cells.size() > m_keptColumns)
        cells.removeLast();
    return true;
}

void SheetGrid::includeColumn(int column)
{
    m_firstColumn = m_firstColumn ? std::min(*m_firstColumn, column) : column;
}

QList<QStringList> SheetGrid::takeRows()
{
    QList<QStringList> rows;
    rows.reserve(qsizetype(m_rows.size()));
    const int first = m_firstColumn.value_or(0);
    // Each row leaves the grid as it is listed, so a large sheet is never held twice.
    for (auto next = m_rows.begin(); next != m_rows.end(); next = m_rows.erase(next)) {
        Row& row = next->second;
        if (row.lastColumn < 0)
            continue;
        const qsizetype width = std::min<qsizetype>(qsizetype(row.lastColumn) - first + 1, m_keptColumns);
        QStringList texts(width);
        for (Cell& cell : row.cells) {
            const qsizetype at = qsizetype(cell.column) - first;
            if (at < 0 || at >= width)
                continue;
            texts[at] = std::move(cell.text);
        }
        rows.append(std::move(texts));
    }
    return rows;
}

} // namespace mazhou::workbook
