#pragma once

// The ZXing-C++ engine (3.1.1): every symbology the reader knows.
#include "common/Result.h"
#include "decode/DecodeImageInput.h"
#include "decode/DecodeTypes.h"

#include <QByteArray>
#include <QList>
#include <QPolygon>

namespace mazhou::decode {

/// One read of the grey levels with the reader options of the program (every symbol of the
/// target's formats, light-on-dark included). Returns the valid results with a text, in the
/// reader's order (possibly none). A symbol without an ECI has its text decided from its raw
/// bytes by qrTextFromBytes; with an ECI, ZXing's text is taken. Fails only when the reader
/// itself reports an error ("条码识别出错：…").
/// Phantoms are left out (judgeSymbols): implausible ITF lengths and linear reads inside a
/// 2-D symbol. A short linear read overlapping another symbol goes into `unconfirmed` when
/// given (for a second reader to confirm), else it is left out too.
/// `areas`, when given, receives where each returned or unconfirmed symbol lies in the image.
struct ZxingSymbolArea {
    QPolygon outline;     ///< the symbol's four corners as the reader located them
    bool linear = false;  ///< a linear barcode: the outline may cover only the rows it scanned
};
Result<QList<DecodeResult>> readZxing(const LuminanceImage& image, DecodeTarget target,
                                      QList<ZxingSymbolArea>* areas = nullptr,
                                      QList<DecodeResult>* unconfirmed = nullptr);

/// The whole ZXing engine on an image file. Fails with "图片加载失败" and the other texts
/// of loadDecodeImage, or with notFoundText(target) when nothing is found.
/// Runs in the calling process; the program decodes through decodeImage/decodeFiles,
/// which run the engines in helper processes.
Result<QList<DecodeResult>> decodeWithZxing(const QByteArray& bytes, DecodeTarget target);

} // namespace mazhou::decode
