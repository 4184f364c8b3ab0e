/*
 * Picks the .xlsx or .xls reader by the first bytes of the content and turns exceptions into error
 * results. The sink overload does the work, and the list overload collects its rows.
 */
#include "workbook/WorkbookReader.h"

#include "workbook/XlsIsolation.h"
#include "workbook/XlsReader.h"
#include "workbook/XlsxReader.h"

#include <exception>
#include <new>

using namespace Qt::StringLiterals;

namespace mazhou::workbook {

Status readWorkbookRows(const QByteArray& bytes, int columns, const SheetRowSink& onRow)
{
    static const QByteArray zipSignature("PK\x03\x04", 4);
    // A zip archive without entries begins with its end record; it still goes to the .xlsx reader.
    static const QByteArray emptyZipSignature("PK\x05\x06", 4);
    static const QByteArray oleSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    try {
        if (bytes.startsWith(zipSignature) || bytes.startsWith(emptyZipSignature))
            return readXlsxRows(bytes, columns, onRow);
        if (bytes.startsWith(oleSignature)) {
            // An .xls sheet has at most 65,536 rows of 256 columns: it is read whole, then handed over.
            Result<QList<QStringList>> rows = xlsReadingIsolated() ? readXlsRowsIsolated(bytes, columns) : readXlsRows(bytes, columns);
            if (!rows)
                return fail(rows.error());
            for (QStringList& row : *rows)
                onRow(std::move(row));
            return {};
        }
        return fail(u"文件不是 Excel 工作簿（.xlsx 或 .xls）"_s);
    } catch (const std::bad_alloc&) {
        // Must come before the std::exception handler, which would otherwise catch this derived
        // type too. Both handlers also cover exceptions thrown by `onRow`.
        return fail(u"工作簿过大，无法读取"_s);
    } catch (const std::exception& error) {
        return fail(u"无法读取工作簿："_s + QString::fromLocal8Bit(error.what()));
    }
}

Result<QList<QStringList>> readWorkbookRows(const QByteArray& bytes, int columns)
{
    QList<QStringList> rows;
    if (const Status read = readWorkbookRows(bytes, columns, [&rows](QStringList&& row) { rows.append(std::move(row)); }); !read)
        return fail(read.error());
    return rows;
}

} // namespace mazhou::workbook
