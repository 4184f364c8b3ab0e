#include "tools/ImageEncoding.h"

#include <QBuffer>
#include <QImageWriter>
#include <cmath>
#include <webp/encode.h>

using namespace Qt::StringLiterals;

namespace mazhou::tools {

namespace {

const QString kEncodeFailed = u"图片输出失败"_s;

/// The lossless encoder takes 100, as Qt's WebP writer does.
constexpr int kLosslessWebpQuality = 100;

Result<QByteArray> encodeWithQt(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return fail(kEncodeFailed);
    QImageWriter writer(&buffer, format);
    if (quality > 0)
        writer.setQuality(quality);
    if (!writer.write(image) || bytes.isEmpty())
        return fail(kEncodeFailed);
    return bytes;
}

} // namespace

PreparedPicture::PreparedPicture(QImage image, OutputFormat format) : m_image(std::move(image)), m_format(format)
{
}

PreparedPicture::~PreparedPicture() = default;

Result<QByteArray> PreparedPicture::encode(int quality)
{
    quality = std::clamp(quality, 1, 100);
    switch (m_format) {
    case OutputFormat::Jpeg: return encodeWithQt(m_image, "jpeg", quality);
    case OutputFormat::Png: return encodeWithQt(m_image, "png", 0);
    case OutputFormat::Webp: break;
    }

    WebPConfig config;
    if (!WebPConfigInit(&config))
        return fail(kEncodeFailed);
    QByteArray bytes;
    if (quality >= kLosslessWebpQuality && !m_image.isNull()) {
        // Lossless reads ARGB words, which are the picture's own pixels: no copy.
        config.lossless = 1;
        config.quality = 70;
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.use_argb = 1;
        picture.width = m_image.width();
        picture.height = m_image.height();
        picture.argb = reinterpret_cast<uint32_t*>(m_image.bits());
        picture.argb_stride = int(m_image.bytesPerLine() / 4);
        picture.writer = appendWebpBytes;
        picture.custom_ptr = &bytes;
        const bool written = WebPEncode(&config, &picture) != 0;
        WebPPictureFree(&picture); // frees only what the encoder allocated, never the pixels
        if (!written || bytes.isEmpty())
            return fail(kEncodeFailed);
        return bytes;
    }

    if (!m_webp) {
        // The planes are made in the pixels' own memory: from here only they remain.
        m_webp = LossyWebpPicture::make(std::move(m_image));
        m_image = QImage();
        if (!m_webp)
            return fail(kEncodeFailed);
    }
    bytes = m_webp->encode(quality);
    if (bytes.isEmpty())
        return fail(kEncodeFailed);
    return bytes;
}

Result<SizedEncoding> encodeWithin(PreparedPicture& picture, int quality, qint64 targetBytes)
{
    quality = std::clamp(quality, 1, 100);
    // The answer lies in [fits, tooLargeFrom): `fits` is the best quality known to fit
    // (0: none yet), every quality of `tooLargeFrom` and above is known not to.
    int fits = 0;
    int tooLargeFrom = quality + 1;
    SizedEncoding best;
    QByteArray lowest;
    int encodes = 0;
    const auto tryQuality = [&](int tried) -> Status {
        Result<QByteArray> bytes = picture.encode(tried);
        ++encodes;
        if (!bytes)
            return fail(bytes.error());
        if (bytes->size() <= targetBytes) {
            fits = tried;
            best = SizedEncoding{std::move(*bytes), tried, true, 0};
        } else {
            tooLargeFrom = tried;
            if (tried == 1)
                lowest = std::move(*bytes);
        }
        return {};
    };
    // Halving [0, q] finds the answer among q + 1 outcomes; trying q itself first saves every
    // other encode when it already fits, and is affordable while the rest still halves within the bound.
    const auto halvings = [](int outcomes) { return int(std::ceil(std::log2(double(std::max(outcomes, 1))))); };
    if (1 + halvings(quality) <= kMostSizedEncodes) {
        if (Status tried = tryQuality(quality); !tried)
            return fail(tried.error());
    }
    while (tooLargeFrom - fits > 1) {
        if (Status tried = tryQuality(fits + (tooLargeFrom - fits) / 2); !tried)
            return fail(tried.error());
    }
    if (fits == 0)
        return SizedEncoding{std::move(lowest), 1, false, encodes};
    best.encodes = encodes;
    return best;
}

} // namespace mazhou::tools
