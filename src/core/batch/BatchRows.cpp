/*
 * Filters sheet rows into batch rows one at a time; the list version feeds the same collector.
 */
#include "batch/BatchRows.h"

#include "common/WhiteSpace.h"

#include <utility>

namespace mazhou::batch {

void BatchRowCollector::add(const QStringList& cells)
{
    ++m_sheetRow;
    if (m_skipHeader && m_sheetRow == 1)
        return;
    // value() yields an empty string for a missing cell, so a one-cell row is dropped below.
    QString id = trimWhiteSpace(cells.value(0));
    QString content = trimWhiteSpace(cells.value(1));
    if (id.isEmpty() || content.isEmpty())
        return;
    m_rows.append({m_sheetRow, std::move(id), std::move(content)});
}

QList<BatchRow> BatchRowCollector::take()
{
    // The next sheet's first row is 1 again.
    m_sheetRow = 0;
    m_rows.squeeze();
    return std::exchange(m_rows, {});
}

QList<BatchRow> extractBatchRows(const QList<QStringList>& sheetRows, bool skipHeader)
{
    BatchRowCollector rows(skipHeader);
    for (const QStringList& cells : sheetRows)
        rows.add(cells);
    return rows.take();
}

} // namespace mazhou::batch
