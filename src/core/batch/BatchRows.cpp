#include "batch/BatchRows.h"

#include "common/WhiteSpace.h"

namespace mazhou::batch {

QList<BatchRow> extractBatchRows(const QList<QStringList>& sheetRows, bool skipHeader)
{
    QList<BatchRow> rows;
    rows.reserve(sheetRows.size());
    for (qsizetype index = skipHeader ? 1 : 0; index < sheetRows.size(); ++index) {
        const QStringList& cells = sheetRows[index];
        const QString id = trimWhiteSpace(cells.value(0));
        const QString content = trimWhiteSpace(cells.value(1));
        if (id.isEmpty() || content.isEmpty())
            continue;
        rows.append({int(index + 1), id, content});
    }
    return rows;
}

} // namespace mazhou::batch
