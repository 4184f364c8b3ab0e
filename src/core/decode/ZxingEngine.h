#pragma once

// The ZXing-C++ engine (3.1.1): every symbology the reader knows.
#include "common/Result.h"
#include "decode/DecodeImageInput.h"
#include "decode/DecodeTypes.h"

#include <QByteArray>
#include <QList>

namespace mazhou::decode {

/// One read of the grey levels with the reader options of the program (every symbol of the
/// target's formats, light-on-dark included). Returns the valid results with a text, in the
/// reader's order (possibly none). A symbol without an ECI has its text decided from its raw
/// bytes by qrTextFromBytes; with an ECI, ZXing's text is taken. Fails only when the reader
/// itself reports an error ("条码识别出错：…").
Result<QList<DecodeResult>> readZxing(const LuminanceImage& image, DecodeTarget target);

/// The whole ZXing engine on an image file. Fails with "图片加载失败" and the other texts
/// of loadDecodeImage, or with notFoundText(target) when nothing is found.
/// Runs in the calling process; the program decodes through decodeImage/decodeFiles,
/// which run the engines in helper processes.
Result<QList<DecodeResult>> decodeWithZxing(const QByteArray& bytes, DecodeTarget target);

} // namespace mazhou::decode
