#pragma once

// The ZXing-C++ engine: every symbology the reader knows.
#include "common/Result.h"
#include "decode/DecodeImageInput.h"
#include "decode/DecodeTypes.h"

#include <QByteArray>
#include <QList>

namespace mazhou::decode {

/// One read of the image by ZXing. The GS1 DataBar family is read in a pass of its own
/// with one symbol wanted, because the packaged reader can abort the process while merging
/// several DataBar findings; keeping it apart protects the other symbols of the image.
enum class ZxingPass : quint8 {
    Main,     ///< every format of the target except the DataBar family, all symbols
    DataBar,  ///< GS1 DataBar and DataBar Expanded, one symbol (targets all and barcode only)
};

struct ZxingPassOptions {
    ZxingPass pass = ZxingPass::Main;
    bool inverted = false;      ///< read the negative (light symbols on dark ground)
    bool singleSymbol = false;  ///< stop at the first symbol (a safer retry after a crash)
};

/// Whether the pass reads anything at all for `target` (DataBar has no matrix formats).
bool zxingPassApplies(ZxingPass pass, DecodeTarget target);

/// One pass over the grey levels with the reader options of the program. Returns the
/// valid results with a text, in the reader's order (possibly none). Fails only when the
/// reader itself reports an error ("条码识别出错：…").
Result<QList<DecodeResult>> readZxingPass(const LuminanceImage& image, DecodeTarget target, ZxingPassOptions options);

/// The whole ZXing engine on an image file: both passes, then both again on the negative
/// when nothing was found. Fails with "图片加载失败" and the other texts of loadDecodeImage,
/// or with notFoundText(target) when nothing is found.
///
/// Runs in the calling process: the packaged library can abort on some photos, so the
/// program decodes through decodeImage/decodeFiles, which run it in a helper process.
Result<QList<DecodeResult>> decodeWithZxing(const QByteArray& bytes, DecodeTarget target);

} // namespace mazhou::decode
