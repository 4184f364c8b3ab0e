// The workbook reader on any bytes: .xlsx (zip + XML) and .xls (OLE2 + BIFF), as a batch reads
// them (the first two columns) and whole. Rows or a message; never a crash, a leak or a hang.
// Our own BIFF record reader runs here too (in the program it runs in the .xls helper).
#include "FuzzSupport.h"

#include "batch/BatchRows.h"
#include "workbook/BiffNumbers.h"
#include "workbook/WorkbookReader.h"

MAZHOU_FUZZ_START_QT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = mazhou::fuzz::bytesOf(data, size);
    const auto rows = mazhou::workbook::readWorkbookRows(bytes, mazhou::batch::kBatchColumns);
    if (rows) {
        for (const QStringList& row : *rows) {
            if (row.size() > mazhou::batch::kBatchColumns)
                std::abort(); // more columns kept than asked for
        }
        (void)mazhou::batch::extractBatchRows(*rows, true);
    } else if (rows.error().isEmpty()) {
        std::abort(); // every failure says what went wrong
    }
    (void)mazhou::workbook::readWorkbookRows(bytes);
    (void)mazhou::workbook::readBiffNumbers(bytes);
    return 0;
}
