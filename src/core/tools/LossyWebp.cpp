#include "tools/LossyWebp.h"

#include "tools/WebpAlpha.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>
#include <webp/encode.h>
#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace mazhou::tools {

namespace {

/// Rows converted at a time: even, so that every pair of rows sharing chroma lies in one strip.
constexpr int kStripRows = 16;

bool isOpaque(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return true;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return false;
        }
    }
    return true;
}

/// Where the planes lie: row `r` of Y and of A, and one chroma row (U for even `r`, V for
/// odd), side by side in a block of `block` bytes. Each block is smaller than a row of 4-byte
/// pixels, so the blocks of the rows converted so far never reach a row not yet read.
struct PlaneLayout {
    qsizetype block = 0;
    qsizetype alphaOffset = 0;
    qsizetype chromaOffset = 0;

    PlaneLayout(int width, bool alpha)
    {
        const qsizetype chroma = (qsizetype(width) + 1) / 2;
        alphaOffset = width;
        chromaOffset = qsizetype(width) * (alpha ? 2 : 1);
        block = chromaOffset + chroma;
    }
    /// Bytes the planes of `height` rows take (V's last row may need a block past the last).
    qsizetype bytesFor(int height) const { return block * (qsizetype(height) + 1); }
};

void setPlanes(WebPPicture& picture, std::uint8_t* base, const PlaneLayout& layout, bool alpha)
{
    picture.use_argb = 0;
    picture.colorspace = alpha ? WEBP_YUV420A : WEBP_YUV420;
    picture.y = base;
    picture.y_stride = int(layout.block);
    picture.u = base + layout.chromaOffset;
    picture.v = base + layout.block + layout.chromaOffset;
    picture.uv_stride = int(2 * layout.block);
    picture.a = alpha ? base + layout.alphaOffset : nullptr;
    picture.a_stride = alpha ? int(layout.block) : 0;
}

/// Converts the 4-byte pixels at `pixels` (rows `width` × 4 bytes long, unpadded) into planes
/// at `base`, which may be the same memory, a strip at a time, with libwebp's own conversion:
/// the planes equal those of one import of the whole picture.
bool convertInStrips(const std::uint8_t* pixels, int width, int height, std::uint8_t* base, const PlaneLayout& layout,
                     bool alpha)
{
    const qsizetype rowBytes = qsizetype(width) * 4;
    const qsizetype chroma = (qsizetype(width) + 1) / 2;
    std::vector<std::uint8_t> strip(std::size_t(rowBytes) * kStripRows);
    for (int top = 0; top < height; top += kStripRows) {
        const int rows = std::min(kStripRows, height - top);
        for (int r = 0; r < rows; ++r)
            std::memcpy(strip.data() + r * rowBytes, pixels + (top + r) * rowBytes, std::size_t(rowBytes));
        WebPPicture part;
        if (!WebPPictureInit(&part))
            return false;
        part.use_argb = 0;
        part.width = width;
        part.height = rows;
        // Qt's 32-bit pixels lie in memory as B, G, R, A on the machines we build for.
        static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
        const bool imported = alpha ? WebPPictureImportBGRA(&part, strip.data(), int(rowBytes))
                                    : WebPPictureImportBGRX(&part, strip.data(), int(rowBytes));
        if (!imported) {
            WebPPictureFree(&part);
            return false;
        }
        for (int r = 0; r < rows; ++r) {
            std::uint8_t* block = base + (top + r) * layout.block;
            std::memcpy(block, part.y + r * part.y_stride, std::size_t(width));
            if (alpha) {
                const std::uint8_t* pixel = strip.data() + r * rowBytes + 3;
                std::uint8_t* level = block + layout.alphaOffset;
                for (int x = 0; x < width; ++x, pixel += 4)
                    level[x] = *pixel;
            }
        }
        for (int r = 0; r < (rows + 1) / 2; ++r) {
            std::uint8_t* u = base + (top + 2 * r) * layout.block + layout.chromaOffset;
            std::memcpy(u, part.u + r * part.uv_stride, std::size_t(chroma));
            std::memcpy(u + layout.block, part.v + r * part.uv_stride, std::size_t(chroma));
        }
        WebPPictureFree(&part);
    }
    return true;
}

/// Gives the memory past the planes back to the system: the 4-byte pixels took more than
/// the planes need (1.5 bytes a pixel opaque, 1.0 with transparency). Only for a large block
/// (which the allocator maps on its own), and never its last page.
void releaseBeyond(QImage& storage, qsizetype used)
{
#ifdef Q_OS_UNIX
    constexpr qsizetype kWorthReleasing = 16 << 20;
    const auto page = qsizetype(sysconf(_SC_PAGESIZE));
    const auto base = reinterpret_cast<std::uintptr_t>(storage.constBits());
    const std::uintptr_t from = (base + std::uintptr_t(used) + page - 1) / page * page;
    const std::uintptr_t to = (base + std::uintptr_t(storage.sizeInBytes())) / page * page - page;
    if (page > 0 && to > from && qsizetype(to - from) >= kWorthReleasing)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#else
    Q_UNUSED(storage);
    Q_UNUSED(used);
#endif
}

void appendChunk(QByteArray& file, const char* fourcc, const QByteArray& payload)
{
    file.append(fourcc, 4);
    char size[4];
    qToLittleEndian(quint32(payload.size()), size);
    file.append(size, 4);
    file.append(payload);
    if (payload.size() % 2 != 0)
        file.append('\0');
}

} // namespace

int appendWebpBytes(const unsigned char* data, std::size_t size, const WebPPicture* picture)
{
    static_cast<QByteArray*>(picture->custom_ptr)->append(reinterpret_cast<const char*>(data), qsizetype(size));
    return 1;
}

LossyWebpPicture::LossyWebpPicture() : m_picture(std::make_unique<WebPPicture>()) {}

LossyWebpPicture::~LossyWebpPicture() = default;

std::unique_ptr<LossyWebpPicture> LossyWebpPicture::make(QImage image)
{
    if (image.isNull())
        return nullptr;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.bytesPerLine() != qsizetype(image.width()) * 4)
        image = image.copy();  // rows without padding
    const int width = image.width();
    const int height = image.height();
    const bool alpha = !isOpaque(image);
    const PlaneLayout layout(width, alpha);

    std::unique_ptr<LossyWebpPicture> prepared(new LossyWebpPicture);
    WebPPicture& picture = *prepared->m_picture;
    if (!WebPPictureInit(&picture))
        return nullptr;
    picture.width = width;
    picture.height = height;
    // The planes go into the pixels' own memory when it is large enough (every picture but
    // the shortest); otherwise into memory of their own.
    const bool inPlace = image.sizeInBytes() >= layout.bytesFor(height);
    QImage storage = inPlace ? std::move(image) : QImage(int(layout.bytesFor(height)), 1, QImage::Format_Grayscale8);
    if (storage.isNull() || (!inPlace && image.isNull()))
        return nullptr;
    std::uint8_t* base = storage.bits();  // copies the pixels only if a caller still shares them
    const std::uint8_t* pixels = inPlace ? base : image.constBits();
    if (!convertInStrips(pixels, width, height, base, layout, alpha))
        return nullptr;
    image = QImage();
    if (inPlace)
        releaseBeyond(storage, layout.bytesFor(height));
    setPlanes(picture, base, layout, alpha);
    if (alpha) {
        // What libwebp does before coding colour under transparency, then the transparency
        // coded once, and left out of libwebp's own coding.
        WebPCleanupTransparentArea(&picture);
        prepared->m_alphaPayload = webpAlphaPayload(picture.a, picture.a_stride, width, height);
        picture.a = nullptr;
        picture.a_stride = 0;
        picture.colorspace = WEBP_YUV420;
    }
    prepared->m_storage = std::move(storage);
    return prepared;
}

QByteArray LossyWebpPicture::encode(int quality)
{
    WebPConfig config;
    if (!WebPConfigInit(&config))
        return {};
    config.quality = float(std::clamp(quality, 1, 100));
    QByteArray bytes;
    WebPPicture& picture = *m_picture;
    picture.writer = appendWebpBytes;
    picture.custom_ptr = &bytes;
    const bool written = WebPEncode(&config, &picture) != 0;
    picture.writer = nullptr;
    picture.custom_ptr = nullptr;
    if (!written || bytes.isEmpty())
        return {};
    if (m_alphaPayload.isEmpty())
        return bytes;
    return webpWithAlpha(bytes, m_alphaPayload, picture.width, picture.height);
}

QByteArray webpWithAlpha(const QByteArray& plainFile, const QByteArray& alphaPayload, int width, int height)
{
    // A plain lossy file is "RIFF" size "WEBP" and one "VP8 " chunk.
    if (plainFile.size() < 20 || !plainFile.startsWith("RIFF") || plainFile.mid(8, 8) != "WEBPVP8 ")
        return {};
    const QByteArray vp8Chunk = plainFile.mid(12);

    // VP8X: flags (transparency), three reserved bytes, canvas width − 1 and height − 1 in 24 bits.
    QByteArray header(10, '\0');
    header[0] = char(0x10);
    const auto put24 = [&header](int at, quint32 value) {
        header[at] = char(value & 0xff);
        header[at + 1] = char((value >> 8) & 0xff);
        header[at + 2] = char((value >> 16) & 0xff);
    };
    put24(4, quint32(width - 1));
    put24(7, quint32(height - 1));

    QByteArray file("RIFF\0\0\0\0WEBP", 12);
    appendChunk(file, "VP8X", header);
    appendChunk(file, "ALPH", alphaPayload);
    file.append(vp8Chunk);
    qToLittleEndian(quint32(file.size() - 8), file.data() + 4);
    return file;
}

} // namespace mazhou::tools
