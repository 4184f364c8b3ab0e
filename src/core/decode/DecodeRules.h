#pragma once

// The small rules shared by both engines and by the screens: type names,
// not-found texts, error normalising and the merge of one result into a list.
#include "decode/DecodeTypes.h"

#include <QList>
#include <QString>

namespace mazhou::decode {

/// "全部", "二维码" or "条码".
QString decodeTargetLabel(DecodeTarget target);

/// The text of an image without any symbol: "未识别到条码" (barcode),
/// "未识别到二维码" (qrcode) or "未识别到二维码或条码" (all).
QString notFoundText(DecodeTarget target);

/// `notFoundText(target)` when `failure` reads like a not-found message
/// (not found, no multi format, couldn't find, no barcode, 未识别 — any letter case),
/// else `failure` unchanged.
QString normalizeDecodeError(const QString& failure, DecodeTarget target = DecodeTarget::QrCode);

/// One text for an image both engines failed on: the plain not-found text when both
/// merely found nothing, else "ZXing: …；WeChat: …" with each engine's own text.
QString combineDecodeErrors(const QString& zxingFailure, const QString& weChatFailure, DecodeTarget target);

/// `list` with `result` appended, unless a result of the same type and content is already in it.
QList<DecodeResult> mergeDecodeResult(QList<DecodeResult> list, const DecodeResult& result);

/// The type name of a ZXing result: its format name (or, when that is empty, its symbology
/// identifier) reduced to ASCII letters and digits in lower case; QR Code Model 1 and 2 give
/// "qrcode"; nothing left gives "unknown". "EAN-13" → "ean13", "Micro QR Code" → "microqrcode".
QString symbolTypeName(const QString& formatName, const QString& symbologyIdentifier = {});

} // namespace mazhou::decode
