#pragma once

#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <memory>

struct WebPPicture;

namespace mazhou::tools {

/// A picture's planes for lossy WebP, kept to encode it at any number of qualities.
/// The planes (Y, U, V, and A when a pixel is not opaque: 1.5 or 2.5 bytes a pixel) are made
/// in the memory of the picture's own 4-byte pixels, strip by strip, so that converting a
/// picture never holds a second full-size copy. The transparency is coded once, by our own
/// lossless coder (tools/WebpAlpha), and set beside each lossy encoding of the colour.
class LossyWebpPicture {
public:
    /// Takes `image` (ARGB32 or RGB32; the pixels are used up, copied first only when another
    /// QImage shares them). Null when the picture is empty or the memory cannot be had.
    static std::unique_ptr<LossyWebpPicture> make(QImage image);
    ~LossyWebpPicture();
    LossyWebpPicture(const LossyWebpPicture&) = delete;
    LossyWebpPicture& operator=(const LossyWebpPicture&) = delete;

    /// The file at `quality` (1–100): a plain lossy file, or with transparency the extended
    /// form (VP8X, ALPH, VP8 chunks). Empty when libwebp fails.
    QByteArray encode(int quality);

private:
    LossyWebpPicture();

    QImage m_storage;                       // the pixels' memory, holding the planes now
    std::unique_ptr<WebPPicture> m_picture; // libwebp's view of the planes (A left out)
    QByteArray m_alphaPayload;              // the ALPH chunk's payload; empty when opaque
};

/// libwebp's writer callback that appends to the QByteArray in the picture's `custom_ptr`.
int appendWebpBytes(const unsigned char* data, std::size_t size, const WebPPicture* picture);

/// Puts a plain lossy file's VP8 chunk into the extended form with an ALPH chunk holding
/// `alphaPayload` before it. Empty when `plainFile` is not a plain lossy WebP file.
QByteArray webpWithAlpha(const QByteArray& plainFile, const QByteArray& alphaPayload, int width, int height);

} // namespace mazhou::tools
