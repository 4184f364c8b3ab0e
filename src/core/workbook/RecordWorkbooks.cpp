#include "workbook/RecordWorkbooks.h"

#include "common/Format.h"
#include "decode/DecodeRules.h"
#include "workbook/WorkbookWriter.h"

using namespace Qt::StringLiterals;

namespace mazhou::workbook {

Result<QByteArray> generationRecordsWorkbook(const QList<records::GenerationRecord>& records)
{
    WorkbookSheet sheet{u"生成记录"_s,
                        {{u"时间"_s, 18}, {u"文件名"_s, 28}, {u"类型"_s, 18}, {u"内容"_s, 64}, {u"状态"_s, 10}, {u"失败原因"_s, 40}},
                        {}};
    for (const records::GenerationRecord& record : records) {
        sheet.rows.append({formatDateTime(record.createdAt), record.filename, record.symbologyLabel, record.content,
                           record.error ? u"失败"_s : u"成功"_s, record.error.value_or(QString())});
    }
    return writeWorkbook(sheet);
}

Result<QByteArray> decodeRecordsWorkbook(const QList<records::DecodeRecord>& records)
{
    WorkbookSheet sheet{u"解码记录"_s,
                        {{u"时间"_s, 18}, {u"来源"_s, 10}, {u"文件名"_s, 28}, {u"解码类型"_s, 12},
                         {u"二维码类型"_s, 18}, {u"内容"_s, 64}, {u"状态"_s, 30}},
                        {}};
    for (const records::DecodeRecord& record : records) {
        const QString time = formatDateTime(record.createdAt);
        const QString source = record.source == records::DecodeSource::Directory ? u"目录"_s : u"文件"_s;
        const QString target = decode::decodeTargetLabel(record.target);
        for (const records::DecodeItem& item : record.shownItems()) {
            sheet.rows.append({time, source, record.filename, target, item.type.value_or(QString()),
                               item.error ? QString() : item.content, item.error.value_or(u"成功"_s)});
        }
    }
    return writeWorkbook(sheet);
}

} // namespace mazhou::workbook
