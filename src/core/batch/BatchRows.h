#pragma once

#include "batch/BatchRow.h"

#include <QList>
#include <QStringList>

namespace mazhou::batch {

/// The columns of a sheet that batch rows are made of (the used range's first two): read only
/// these (readWorkbookRows(bytes, kBatchColumns)).
inline constexpr int kBatchColumns = 2;

/// The `BatchRow`s of a sheet's rows (as read by readWorkbookRows: blank rows already left out).
///
/// Every sheet row counts, from 1; with `skipHeader` the first one is dropped but still counted,
/// so the first data row is 2. `id` is the first cell and `content` the second, both trimmed of
/// white space at both ends; a row whose trimmed `id` or `content` is empty is dropped and keeps
/// its number. Further cells are ignored. The rows come back in sheet order.
QList<BatchRow> extractBatchRows(const QList<QStringList>& sheetRows, bool skipHeader);

/// extractBatchRows for sheet rows handed over one at a time (readWorkbookRows' row sink):
/// only the batch rows are kept, never the sheet's.
class BatchRowCollector {
public:
    explicit BatchRowCollector(bool skipHeader) : m_skipHeader(skipHeader) {}

    /// The next sheet row.
    void add(const QStringList& cells);
    /// The batch rows so far; the collector starts over.
    QList<BatchRow> take();

private:
    bool m_skipHeader;
    int m_sheetRow = 0;
    QList<BatchRow> m_rows;
};

} // namespace mazhou::batch
