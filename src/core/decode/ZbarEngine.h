#pragma once

// The third reader: zbar. A different detector from ZXing's, it reads a share of retail
// photos (EAN/UPC, DataBar, QR) the others miss. The program asks it only about an image
// where both other engines found nothing, so it can never add a second row to an image
// already read.
#include "common/Result.h"
#include "decode/DecodeImageInput.h"
#include "decode/DecodeTypes.h"

#include <QList>

namespace mazhou::decode {

/// The symbols zbar reads in the grey levels, for the target's symbologies (qrcode: QR Code
/// only; barcode: the linear ones), named as ZXing names them ("ean13", "code128",
/// "qrcode", …). A QR code's text is decided from its raw bytes as ZXing's is
/// (qrTextFromBytes). Possibly none. Fails only when the decoding module cannot be loaded
/// ("无法加载解码组件：…").
Result<QList<DecodeResult>> readZbar(const LuminanceImage& image, DecodeTarget target);

} // namespace mazhou::decode
