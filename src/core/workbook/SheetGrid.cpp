/*
 * Collects cell texts in whatever order they come and hands them back as rows from top to bottom.
 * Texts enter through put, which widens the used range, finds or creates the row and keeps its
 * cells sorted and capped. takeRows belongs after the last cell, because the first column shared
 * by all rows is settled only then.
 */
#include "workbook/SheetGrid.h"

#include <algorithm>

namespace mazhou::workbook {

// At least one column is kept, otherwise put would drop every cell.
SheetGrid::SheetGrid(int keptColumns) : m_keptColumns(std::max(keptColumns, 1)) {}

namespace {

// Rows per block: 4,096 rows of two cells take ~400 KB, a block the allocator maps on its own.
constexpr size_t kRowsPerBlock = 4096;

} // namespace

SheetGrid::Row* SheetGrid::find(int row)
{
    // Blocks are never empty and ascend, so only the first block ending at or after `row` can hold
    // it. With blocks ending at rows 10 and 25, row 12 is sought in the second. The inner search
    // then always lands on an element, which is why `at` needs no end check.
    const auto block = std::lower_bound(m_blocks.begin(), m_blocks.end(), row,
                                        [](const std::vector<Row>& rows, int index) { return rows.back().index < index; });
    if (block != m_blocks.end()) {
        const auto at = std::lower_bound(block->begin(), block->end(), row, [](const Row& r, int index) { return r.index < index; });
        if (at->index == row)
            return &*at;
    }
    const auto stray = m_strays.find(row);
    return stray == m_strays.end() ? nullptr : &stray->second;
}

SheetGrid::Row& SheetGrid::findOrAdd(int row)
{
    if (!m_blocks.empty() && row == m_blocks.back().back().index)
        return m_blocks.back().back(); // the next cell of the row being read: the usual case
    if (m_blocks.empty() || row > m_blocks.back().back().index) {
        // A full block is followed by a new one instead of growing, so its rows are never moved.
        if (m_blocks.empty() || m_blocks.back().size() == kRowsPerBlock)
            m_blocks.emplace_back().reserve(kRowsPerBlock);
        Row& added = m_blocks.back().emplace_back();
        added.index = row;
        return added;
    }
    if (Row* found = find(row))
        return *found;
    Row& stray = m_strays[row];
    stray.index = row;
    return stray;
}

bool SheetGrid::isFullBefore(int row, int column)
{
    const bool current = !m_blocks.empty() && m_blocks.back().back().index == row;
    const Row* target = current ? &m_blocks.back().back() : find(row);
    // The comparison is strict: a cell at the last kept column itself can still be replaced.
    return target && target->cells.size() >= m_keptColumns && target->cells.back().column < column;
}

bool SheetGrid::setText(int row, int column, const QString& text)
{
    if (text.isEmpty()) {
        Row* found = find(row);
        if (!found)
            return false;
        Row& target = *found;
        const auto at = std::find_if(target.cells.begin(), target.cells.end(), [column](const Cell& cell) { return cell.column == column; });
        if (at == target.cells.end())
            return false;
        target.cells.erase(at);
        // Without cells the row gets -1, which makes takeTexts return nothing and takeRows pass
        // over it.
        if (column == target.lastColumn)
            target.lastColumn = target.cells.empty() ? -1 : target.cells.back().column;
        return false;
    }
    return put(row, Cell{column, text});
}

bool SheetGrid::put(int row, Cell cell)
{
    includeColumn(cell.column);
    Row& target = findOrAdd(row);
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
    // Cells beyond the end were turned away above, so the one cut here is never the new one: with
    // two kept at columns 3 and 5, a cell at 4 pushes out 5.
    if (cells.size() > m_keptColumns)
        cells.removeLast();
    return true;
}

void SheetGrid::includeColumn(int column)
{
    m_firstColumn = m_firstColumn ? std::min(*m_firstColumn, column) : column;
}

QStringList SheetGrid::takeTexts(Row& row, int firstColumn) const
{
    if (row.lastColumn < 0)
        return {};
    // With first column 2, last column 6 and three kept, the width is min(5, 3) = 3: a cell at
    // column 3 goes to index 1, one at column 6 is skipped.
    const qsizetype width = std::min<qsizetype>(qsizetype(row.lastColumn) - firstColumn + 1, m_keptColumns);
    QStringList texts(width);
    for (Cell& cell : row.cells) {
        const qsizetype at = qsizetype(cell.column) - firstColumn;
        if (at < 0 || at >= width)
            continue;
        texts[at] = std::move(cell.text);
    }
    return texts;
}

void SheetGrid::takeRows(const SheetRowSink& onRow)
{
    const int first = m_firstColumn.value_or(0);
    const auto hand = [&](Row& row) {
        if (QStringList texts = takeTexts(row, first); !texts.isEmpty())
            onRow(std::move(texts));
    };
    // Both the blocks and the strays are in row order: merge them.
    for (std::vector<Row>& block : m_blocks) {
        for (Row& row : block) {
            for (auto stray = m_strays.begin(); stray != m_strays.end() && stray->first < row.index; stray = m_strays.erase(stray))
                hand(stray->second);
            hand(row);
        }
        // Swapping with a temporary frees the block's memory now; clear() would keep its capacity.
        std::vector<Row>().swap(block);
    }
    for (auto stray = m_strays.begin(); stray != m_strays.end(); stray = m_strays.erase(stray))
        hand(stray->second);
    m_blocks.clear();
    m_firstColumn.reset();
}

QList<QStringList> SheetGrid::takeRows()
{
    QList<QStringList> rows;
    takeRows([&rows](QStringList&& row) { rows.append(std::move(row)); });
    return rows;
}

} // namespace mazhou::workbook
