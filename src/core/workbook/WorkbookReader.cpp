#include "workbook/WorkbookReader.h"

#include "workbook/XlsIsolation.h"
#include "workbook/XlsReader.h"
#include "workbook/XlsxReader.h"

#include <exception>
#include <new>

using namespace Qt::StringLiterals;

namespace mazhou::workbook {

Result<QList<QStringList>> readWorkbookRows(const QByteArray& bytes, int columns)
{
    static const QByteArray zipSignature("PK\x03\x04", 4);
    static const QByteArray emptyZipSignature("PK\x05\x06", 4);
    static const QByteArray oleSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    try {
        if (bytes.startsWith(zipSignature) || bytes.startsWith(emptyZipSignature))
            return readXlsxRows(bytes, columns);
        if (bytes.startsWith(oleSignature))
            return xlsReadingIsolated() ? readXlsRowsIsolated(bytes, columns) : readXlsRows(bytes, columns);
        return fail(u"文件不是 Excel 工作簿（.xlsx 或 .xls）"_s);
    } catch (const std::bad_alloc&) {
        return fail(u"工作簿过大，无法读取"_s);
    } catch (const std::exception& error) {
        return fail(u"无法读取工作簿："_s + QString::fromLocal8Bit(error.what()));
    }
}

} // namespace mazhou::workbook
