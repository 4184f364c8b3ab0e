#pragma once

#include "config/GeneratorConfig.h"
#include "render/SymbologyCatalog.h"

#include <QString>

namespace mazhou::render {

/// Why a content could not be made into a code, in the program's words: the reason the batch
/// view's status, the failure report and the command line give. The English messages of the
/// QR encoder and the encoder layer ("The amount of data is too big to be stored in a QR Code",
/// "Character U+4E2D cannot be sent as one byte (binarytext)" …) become Chinese sentences from
/// one table, the QR overflow with the capacity that applies ("内容过长：QR Code 最多 2331 字节，
/// 此行 3000 字节（纠错等级 M，一个汉字占 3 字节）；…"). Messages already in Chinese (the barcode
/// layer's "bwipp.…: …", "校验失败：…") and those the table does not know (the size limits
/// "Image size over limit") stay as they are.
QString failureReason(const QString& message, const QString& content, const SymbologyDef& symbology,
                      const config::GeneratorConfig& config);

/// The first clause of a reason, for a status badge: the barcode layer's "bwipp.name: " taken
/// off, then cut at the first "，", "；" or "。" outside brackets, and a clause of more than 24
/// characters without its bracketed asides ("内容过长：QR Code 最多 5596 位数字", "Code 128 不能编码
/// 中文字符", "UPC-E 需要 6、7 或 8 位数字").
QString reasonHeadline(const QString& reason);

} // namespace mazhou::render
