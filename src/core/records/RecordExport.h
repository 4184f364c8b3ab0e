#pragma once

#include "records/DecodeRecord.h"
#include "records/GenerationRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mazhou::records {

/// One column of an exported sheet: its header and its width in characters.
struct ExportColumn {
    QString header;
    double width;
};

/// The content of an exported workbook: one named sheet, a header row and text cells.
struct ExportSheet {
    QString sheetName;
    QList<ExportColumn> columns;
    QList<QStringList> rows; // one text per column
};

/// "生成记录": one row per record in list order (newest first): 时间, 文件名, 类型,
/// 内容, 状态 ("失败" when it has an error, else "成功"), 失败原因.
ExportSheet generationRecordSheet(const QList<GenerationRecord>& records);

/// "解码记录": one row per item of every record (records newest first, items in
/// order; a record without items gives one row of its own fields): 时间, 来源
/// ("目录"/"文件"), 文件名, 解码类型 ("二维码"/"条码"/"全部"), 二维码类型, 内容
/// (empty for an item with an error), 状态 (the error, or "成功").
ExportSheet decodeRecordSheet(const QList<DecodeRecord>& records);

/// The state shown for a generation record: "失败", "已保存" or "已生成".
QString generationRecordState(const GenerationRecord& record);

/// "目录" for a directory run, else "文件".
QString decodeSourceLabel(DecodeSource source);

/// The proposed file names of the two exports.
QString generationRecordsFileName(); // "码舟生成记录.xlsx"
QString decodeRecordsFileName();     // "码舟解码记录.xlsx"

} // namespace mazhou::records
