#pragma once

#include "common/Result.h"
#include "records/DecodeRecord.h"
#include "records/GenerationRecord.h"

#include <QByteArray>
#include <QList>

namespace mazhou::workbook {

/// The generation history as laid out by records::generationRecordSheet: sheet "生成记录", columns "时间" (formatDateTime of createdAt),
/// "文件名", "类型" (the label), "内容", "状态" ("失败" with an error, else "成功") and "失败原因";
/// one row per record in list order, every cell a text.
Result<QByteArray> generationRecordsWorkbook(const QList<records::GenerationRecord>& records);

/// The decode history as laid out by records::decodeRecordSheet: sheet "解码记录", one row per shown item of every record (records in list
/// order, items in order): "时间", "来源" ("目录" / "文件"), "文件名", "解码类型" ("全部" / "二维码" /
/// "条码"), "二维码类型", "内容" (empty for an item with an error), "状态" (the error or "成功").
Result<QByteArray> decodeRecordsWorkbook(const QList<records::DecodeRecord>& records);

} // namespace mazhou::workbook
