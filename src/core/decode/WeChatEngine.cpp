/*
 * Reads QR codes through the decoding module's detector. An image file is loaded as RGB, shrunk if
 * it is over the detector's pixel limit, read as raw bytes and then turned into text; the first
 * step that fails ends the run with its error. The thread limit is a process-wide flag.
 */
#include "decode/WeChatEngine.h"

#include "decode/DecodeImageInput.h"
#include "decode/EngineModule.h"
#include "decode/QrText.h"

#include <algorithm>
#include <atomic>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::decode {

namespace {

std::atomic<bool> g_singleThreaded = false;

// The module's engines with this process's thread setting applied.
Result<DecodeEngines*> engines()
{
    Result<DecodeEngines*> loaded = decodeEngines();
    // Looked at on each call, so a limit set before the module is loaded still reaches it on the
    // next call through here.
    if (loaded && g_singleThreaded)
        (*loaded)->limitThreads();
    return loaded;
}

} // namespace

void prepareWeChatDetector()
{
    if (const Result<DecodeEngines*> loaded = engines())
        (*loaded)->prepareDetector();
}

void finishWeChatPreparation()
{
    if (const Result<DecodeEngines*> loaded = decodeEngines())
        (*loaded)->finishPreparation();
}

void limitWeChatThreads()
{
    g_singleThreaded = true;
}

Result<void> weChatDetectorStatus()
{
    const Result<DecodeEngines*> loaded = engines();
    if (!loaded)
        return fail(loaded.error());
    return (*loaded)->detectorStatus();
}

QImage detectorView(const QImage& rgb)
{
    const qint64 pixels = qint64(rgb.width()) * rgb.height();
    if (pixels <= kMaxDetectorPixels)
        return rgb;
    // Both sides shrink by the square root of the pixel ratio: 8000 × 6000 gives about 0.512, so
    // about 4096 × 3072. The floor of 1 keeps a very thin picture from losing a side.
    const double factor = std::sqrt(double(kMaxDetectorPixels) / double(pixels));
    const QSize size(std::max(1, int(rgb.width() * factor)), std::max(1, int(rgb.height() * factor)));
    return rgb.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

Result<QByteArray> readWeChatBytes(const QImage& rgb)
{
    if (rgb.width() <= 0 || rgb.height() <= 0)
        return fail(u"图片尺寸无效"_s);
    const Result<DecodeEngines*> loaded = engines();
    if (!loaded)
        return fail(loaded.error());
    const QImage view = detectorView(rgb);
    if (view.isNull())
        return fail(u"无法创建图片画布"_s);
    return (*loaded)->readQrBytes(view);
}

Result<DecodeResult> decodeWithWeChat(const QByteArray& bytes)
{
    const Result<QImage> rgb = loadDecodeImage(bytes);
    if (!rgb)
        return fail(rgb.error());
    const Result<QByteArray> raw = readWeChatBytes(*rgb);
    if (!raw)
        return fail(raw.error());
    return DecodeResult{qrTextFromBytes(*raw), u"qrcode"_s};
}

} // namespace mazhou::decode
