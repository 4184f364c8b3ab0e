#pragma once

#include "batch/BatchFailure.h"
#include "common/Result.h"
#include "decode/DecodeTypes.h"

#include <QByteArray>
#include <QList>

namespace mazhou::workbook {

/// The batch data template: sheet "批量数据", A1 "编号" / B1 "二维码内容" and three sample rows,
/// all text cells, columns 22 and 48 characters wide.
Result<QByteArray> batchTemplateWorkbook();

/// The failure details of a batch run: sheet "失败明细", columns "Excel行号" (a number cell),
/// "编号", "内容", "类型" (`symbologyLabel` on every row), "失败原因"; one row per failure in order.
Result<QByteArray> failureDetailsWorkbook(const QList<batch::BatchFailure>& failures, const QString& symbologyLabel);

/// The results of a batch decoding: sheet "解码结果", columns "文件名", "二维码内容", "二维码类型";
/// a row with an error keeps only its file name.
Result<QByteArray> decodeResultsWorkbook(const QList<decode::RawDecodeResult>& results);

} // namespace mazhou::workbook
