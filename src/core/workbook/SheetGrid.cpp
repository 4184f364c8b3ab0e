#include "workbook/SheetGrid.h"

#include <algorithm>

namespace mazhou::workbook {

void SheetGrid::setText(int row, int column, const QString& text)
{
    if (text.isEmpty()) {
        auto found = m_cells.find(row);
        if (found != m_cells.end())
            found->second.erase(column);
        return;
    }
    m_cells[row][column] = text;
    includeColumn(column);
}

void SheetGrid::includeColumn(int column)
{
    m_firstColumn = m_firstColumn ? std::min(*m_firstColumn, column) : column;
}

QList<QStringList> SheetGrid::rows() const
{
    QList<QStringList> rows;
    for (const auto& [row, cells] : m_cells) {
        if (cells.empty())
            continue;
        const int first = m_firstColumn.value_or(0);
        QStringList texts(cells.rbegin()->first - first + 1);
        for (const auto& [column, text] : cells)
            texts[column - first] = text;
        rows.append(texts);
    }
    return rows;
}

} // namespace mazhou::workbook
