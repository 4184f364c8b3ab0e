/*
 * Builds the text tables for exporting generation and decode records, and the labels shown for
 * their states and sources. Each sheet lists its columns once, and the rows are then filled by
 * position, so a column that is added or moved needs the same change in the row code.
 */
#include "records/RecordExport.h"

#include "common/Format.h"

using namespace Qt::StringLiterals;

namespace mazhou::records {

namespace {

QString decodeTargetLabel(decode::DecodeTarget target)
{
    switch (target) {
    case decode::DecodeTarget::QrCode: return u"二维码"_s;
    case decode::DecodeTarget::Barcode: return u"条码"_s;
    case decode::DecodeTarget::All: break;
    }
    return u"全部"_s;
}

} // namespace

QString generationRecordState(const GenerationRecord& record)
{
    // An error outranks a saved path, so a record with both shows as failed.
    if (record.error)
        return u"失败"_s;
    return record.savedPath ? u"已保存"_s : u"已生成"_s;
}

QString decodeSourceLabel(DecodeSource source)
{
    return source == DecodeSource::Directory ? u"目录"_s : u"文件"_s;
}

ExportSheet generationRecordSheet(const QList<GenerationRecord>& records)
{
    ExportSheet sheet{u"生成记录"_s,
                      {{u"时间"_s, 18}, {u"文件名"_s, 28}, {u"类型"_s, 18}, {u"内容"_s, 64}, {u"状态"_s, 10}, {u"失败原因"_s, 40}},
                      {}};
    for (const GenerationRecord& record : records) {
        // The state column knows only failure and success, unlike generationRecordState, which
        // also tells saved from generated.
        sheet.rows.append({formatDateTime(record.createdAt), record.filename, record.symbologyLabel, record.content,
                           record.error ? u"失败"_s : u"成功"_s, record.error.value_or(QString())});
    }
    return sheet;
}

ExportSheet decodeRecordSheet(const QList<DecodeRecord>& records)
{
    ExportSheet sheet{u"解码记录"_s,
                      {{u"时间"_s, 18}, {u"来源"_s, 10}, {u"文件名"_s, 28}, {u"解码类型"_s, 12},
                       {u"二维码类型"_s, 18}, {u"内容"_s, 64}, {u"状态"_s, 30}},
                      {}};
    for (const DecodeRecord& record : records) {
        // shownItems supplies a stand-alone item for a record without a list, so each record
        // yields at least one row.
        for (const DecodeItem& item : record.shownItems()) {
            sheet.rows.append({formatDateTime(record.createdAt), decodeSourceLabel(record.source), record.filename,
                               decodeTargetLabel(record.target), item.type.value_or(QString()),
                               item.error ? QString() : item.content, item.error.value_or(u"成功"_s)});
        }
    }
    return sheet;
}

QString generationRecordsFileName()
{
    return u"码舟生成记录.xlsx"_s;
}

QString decodeRecordsFileName()
{
    return u"码舟解码记录.xlsx"_s;
}

} // namespace mazhou::records
