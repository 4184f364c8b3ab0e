/*
 * Passes the sheet to the workbook module's engines, or returns the loading error when there are
 * none.
 */
#include "workbook/WorkbookWriter.h"

#include "workbook/WorkbookModule.h"

namespace mazhou::workbook {

Result<QByteArray> writeWorkbook(const WorkbookSheet& sheet)
{
    const Result<WorkbookEngines*> engines = workbookEngines();
    if (!engines)
        return fail(engines.error());
    return (*engines)->writeWorkbook(sheet);
}

} // namespace mazhou::workbook
