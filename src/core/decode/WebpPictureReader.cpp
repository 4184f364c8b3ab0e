// WebP read by libwebp straight into grey levels. Both kinds of WebP come out of libwebp as
// luma (Y) and chroma: the luma plane is written into the picture's grey rows, the chroma planes
// (a quarter of the pixels each) are thrown away, and only a picture with transparency keeps an
// alpha plane beside them. Qt's reader would hold the picture as 4 bytes a pixel, then grey.
#include "decode/PictureRowReaders.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>
#include <webp/decode.h>

namespace mazhou::decode::rows {

namespace {

// Luma in BT.601's studio range (16–235) as a grey level (0–255): (Y − 16) · 255 / 219, rounded
// and clamped. The same weights as greyOf (0.299, 0.587, 0.114): lossy WebP stores its colours
// as this luma, lossless WebP's colours are turned into it by libwebp.
std::array<std::uint8_t, 256> lumaLevels()
{
    std::array<std::uint8_t, 256> levels{};
    for (int y = 0; y < 256; ++y) {
        const int scaled = (y - 16) * 255;
        levels[std::size_t(y)] = std::uint8_t(scaled <= 0 ? 0 : std::min(255, (scaled + 109) / 219));
    }
    return levels;
}

} // namespace

PictureRead readWebp(const QByteArray& bytes, const ImageHeader& header, qint64 viewPixels)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::size_t size = std::size_t(bytes.size());
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return std::nullopt;
    // An animation's first frame is composed on its canvas: Qt's reader does that.
    if (WebPGetFeatures(data, size, &config.input) != VP8_STATUS_OK || config.input.has_animation)
        return std::nullopt;
    const int width = config.input.width;
    const int height = config.input.height;
    const bool alpha = config.input.has_alpha;
    if (width < 1 || height < 1 || qint64(width) * height > kMaxImagePixels)
        return fail(loadFailedText());

    std::optional<DecodePictureBuilder> builder;
    std::vector<std::uint8_t> chroma;
    std::vector<std::uint8_t> coverage;
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    const int chromaWidth = (width + 1) / 2;
    try {
        Result<DecodePictureBuilder> made = DecodePictureBuilder::create(width, height, viewPixels);
        if (!made)
            return fail(made.error());
        builder.emplace(std::move(*made));
        // U and V share one plane: neither is read, so each may overwrite the other.
        chroma.resize(std::size_t(chromaWidth) * std::size_t((height + 1) / 2));
        if (alpha)
            coverage.resize(pixels);
    } catch (const std::bad_alloc&) {
        return fail(canvasFailedText());
    }

    // 1. Decode into our own planes: the luma goes straight into the grey rows.
    WebPDecBuffer& output = config.output;
    output.colorspace = alpha ? MODE_YUVA : MODE_YUV;
    output.is_external_memory = 1;
    WebPYUVABuffer& planes = output.u.YUVA;
    planes.y = builder->row(0);
    planes.y_stride = width;
    planes.y_size = pixels;
    planes.u = planes.v = chroma.data();
    planes.u_stride = planes.v_stride = chromaWidth;
    planes.u_size = planes.v_size = chroma.size();
    planes.a = alpha ? coverage.data() : nullptr;
    planes.a_stride = alpha ? width : 0;
    planes.a_size = coverage.size();
    const VP8StatusCode status = WebPDecode(data, size, &config);
    WebPFreeDecBuffer(&output);  // nothing of libwebp's own to free: the planes are ours
    if (status == VP8_STATUS_OUT_OF_MEMORY)
        return fail(canvasFailedText());
    if (status != VP8_STATUS_OK)
        return std::nullopt;  // a damaged file: Qt's reader names the failure as it always has
    chroma = {};

    // 2. Luma to grey levels, transparent parts on white, row by row.
    static const std::array<std::uint8_t, 256> levels = lumaLevels();
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = builder->row(y);
        if (alpha) {
            const std::uint8_t* a = coverage.data() + std::size_t(y) * std::size_t(width);
            for (int x = 0; x < width; ++x)
                row[x] = std::uint8_t(overWhite(levels[row[x]], a[x]));
        } else {
            for (int x = 0; x < width; ++x)
                row[x] = levels[row[x]];
        }
        builder->rowDone(y);
    }
    coverage = {};
    return builder->finish(header.orientation);
}

} // namespace mazhou::decode::rows
