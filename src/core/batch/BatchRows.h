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

} // namespace mazhou::batch
