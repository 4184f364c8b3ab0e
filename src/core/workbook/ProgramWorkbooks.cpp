/*
 * Builds three workbooks with fixed headings: a sample template, a list of batch failures and a
 * list of decode results. Each function fills a WorkbookSheet with a name, columns and rows, then
 * returns what writeWorkbook gives, errors included. Row values meet their headings by position
 * alone, so a column moved or added must change in both places.
 */
#include "workbook/ProgramWorkbooks.h"

#include "workbook/WorkbookWriter.h"

using namespace Qt::StringLiterals;

namespace mazhou::workbook {

Result<QByteArray> batchTemplateWorkbook()
{
    WorkbookSheet sheet{u"批量数据"_s, {{u"编号"_s, 22}, {u"二维码内容"_s, 48}}, {}};
    sheet.rows = {
        {u"sample-001"_s, u"https://www.example.com/products/001"_s},
        {u"sample-002"_s, u"文本内容示例"_s},
        {u"sample-003"_s, u"CODE128-123456"_s},
    };
    return writeWorkbook(sheet);
}

Result<QByteArray> failureDetailsWorkbook(const QList<batch::BatchFailure>& failures, const QString& symbologyLabel)
{
    WorkbookSheet sheet{u"失败明细"_s,
                        {{u"Excel行号"_s, 10}, {u"编号"_s, 24}, {u"内容"_s, 48}, {u"类型"_s, 18}, {u"失败原因"_s, 56}},
                        {}};
    for (const batch::BatchFailure& failure : failures)
        sheet.rows.append({double(failure.sourceRow), failure.id, failure.content, symbologyLabel, failure.reason});
    return writeWorkbook(sheet);
}

Result<QByteArray> decodeResultsWorkbook(const QList<decode::RawDecodeResult>& results)
{
    WorkbookSheet sheet{u"解码结果"_s, {{u"文件名"_s, 28}, {u"二维码内容"_s, 64}, {u"二维码类型"_s, 18}}, {}};
    for (const decode::RawDecodeResult& result : results) {
        // The two empty texts keep the row as wide as the heading list; the error itself is not
        // written.
        if (result.error)
            sheet.rows.append({result.filename, QString(), QString()});
        else
            sheet.rows.append({result.filename, result.content, result.type});
    }
    return writeWorkbook(sheet);
}

} // namespace mazhou::workbook
