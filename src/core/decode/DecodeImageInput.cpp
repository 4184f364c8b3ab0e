#include "decode/DecodeImageInput.h"

#include "common/ImageLoading.h"

using namespace Qt::StringLiterals;

namespace mazhou::decode {

namespace {

// Lays a picture with transparency on white: c' = c·α + 255·(1 − α).
QImage flattenOnWhite(const QImage& image)
{
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return {};
    QImage rgb(argb.size(), QImage::Format_RGB888);
    if (rgb.isNull())
        return {};
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* out = rgb.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const int alpha = qAlpha(in[x]);
            const auto over = [alpha](int c) { return static_cast<uchar>((c * alpha + 255 * (255 - alpha) + 127) / 255); };
            *out++ = over(qRed(in[x]));
            *out++ = over(qGreen(in[x]));
            *out++ = over(qBlue(in[x]));
        }
    }
    return rgb;
}

} // namespace

Result<QImage> loadDecodeImage(const QByteArray& bytes)
{
    Result<QImage> loaded = loadImage(bytes);
    if (!loaded)
        return loaded;
    QImage rgb = loaded->hasAlphaChannel() ? flattenOnWhite(*loaded) : loaded->convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        return fail(u"无法创建图片画布"_s);
    return rgb;
}

LuminanceImage LuminanceImage::fromRgb(const QImage& rgb)
{
    LuminanceImage lum;
    lum.width = rgb.width();
    lum.height = rgb.height();
    lum.pixels.resize(static_cast<size_t>(lum.width) * static_cast<size_t>(lum.height));
    std::uint8_t* out = lum.pixels.data();
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* in = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x, in += 3)
            *out++ = static_cast<std::uint8_t>((306 * in[0] + 601 * in[1] + 117 * in[2] + 0x200) >> 10);
    }
    return lum;
}

LuminanceImage LuminanceImage::inverted() const
{
    LuminanceImage negative = *this;
    for (std::uint8_t& level : negative.pixels)
        level = static_cast<std::uint8_t>(255 - level);
    return negative;
}

} // namespace mazhou::decode
