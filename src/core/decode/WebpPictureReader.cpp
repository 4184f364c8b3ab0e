// WebP straight into grey levels, row by row.
// - Lossy: libwebp decodes luma (Y) and chroma; the luma plane is written into the picture's
//   grey rows, the chroma planes (a quarter of the pixels each) are thrown away. An alpha plane
//   (the ALPH chunk) is decoded here, row by row, and each grey row laid on white with it:
//   libwebp is given the VP8 data alone, so that it keeps no alpha plane of its own.
// - Lossless: decoded here, row by row (decode/Vp8lRows), each row made grey from its colours
//   as Qt's reader's pixels are (libwebp would hold the whole picture at 4 bytes a pixel).
// Qt's reader would hold the picture as 4 bytes a pixel, then grey.
#include "decode/PictureRowReaders.h"
#include "decode/Vp8lRows.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>
#include <webp/decode.h>

namespace mazhou::decode::rows {

namespace {

// Luma in BT.601's studio range (16–235) as a grey level (0–255): (Y − 16) · 255 / 219, rounded
// and clamped. The same weights as greyOf (0.299, 0.587, 0.114): lossy WebP stores its colours
// as this luma.
std::array<std::uint8_t, 256> lumaLevels()
{
    std::array<std::uint8_t, 256> levels{};
    for (int y = 0; y < 256; ++y) {
        const int scaled = (y - 16) * 255;
        levels[std::size_t(y)] = std::uint8_t(scaled <= 0 ? 0 : std::min(255, (scaled + 109) / 219));
    }
    return levels;
}

enum class LumaRead { Ok, Damaged, OutOfMemory };

// Decodes lossy WebP (a whole file, or a VP8 chunk's data alone) as luma straight into the
// builder's rows, the chroma into a plane thrown away after.
LumaRead decodeLuma(const std::uint8_t* data, std::size_t size, DecodePictureBuilder& builder, int width, int height)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return LumaRead::Damaged;
    const int chromaWidth = (width + 1) / 2;
    std::vector<std::uint8_t> chroma;
    try {
        // U and V share one plane: neither is read, so each may overwrite the other.
        chroma.resize(std::size_t(chromaWidth) * std::size_t((height + 1) / 2));
    } catch (const std::bad_alloc&) {
        return LumaRead::OutOfMemory;
    }
    WebPDecBuffer& output = config.output;
    output.colorspace = MODE_YUV;
    output.is_external_memory = 1;
    WebPYUVABuffer& planes = output.u.YUVA;
    planes.y = builder.row(0);
    planes.y_stride = width;
    planes.y_size = std::size_t(width) * std::size_t(height);
    planes.u = planes.v = chroma.data();
    planes.u_stride = planes.v_stride = chromaWidth;
    planes.u_size = planes.v_size = chroma.size();
    const VP8StatusCode status = WebPDecode(data, size, &config);
    WebPFreeDecBuffer(&output);  // nothing of libwebp's own to free: the planes are ours
    if (status == VP8_STATUS_OUT_OF_MEMORY)
        return LumaRead::OutOfMemory;
    return status == VP8_STATUS_OK ? LumaRead::Ok : LumaRead::Damaged;
}

PictureRead failed(webp::StreamStatus status)
{
    if (status == webp::StreamStatus::OutOfMemory)
        return fail(canvasFailedText());
    return std::nullopt;  // a damaged file: Qt's reader names the failure as it always has
}

// Lossless: each row's colours as grey, with ZXing's weights, laid on white where the picture
// has alpha (Qt's reader gives such a picture as ARGB32, one without alpha as RGB32).
webp::StreamStatus readLosslessRows(const webp::WebpChunks& chunks, bool alpha, DecodePictureBuilder& builder, int width)
{
    return webp::decodeLosslessRows(chunks.image, chunks.imageReadable, [&](int y, const std::uint32_t* argb) {
        std::uint8_t* out = builder.row(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = argb[x];
            const unsigned a = alpha ? pixel >> 24 : 255;
            const unsigned r = (pixel >> 16) & 0xff;
            const unsigned g = (pixel >> 8) & 0xff;
            const unsigned b = pixel & 0xff;
            out[x] = a == 255 ? greyOf(r, g, b) : greyOf(overWhite(r, a), overWhite(g, a), overWhite(b, a));
        }
        builder.rowDone(y);
    });
}

} // namespace

PictureRead readWebp(const QByteArray& bytes, const ImageHeader& header, qint64 viewPixels)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::size_t size = std::size_t(bytes.size());
    WebPBitstreamFeatures features;
    // An animation's first frame is composed on its canvas: Qt's reader does that.
    if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK || features.has_animation)
        return std::nullopt;
    const int width = features.width;
    const int height = features.height;
    if (width < 1 || height < 1 || qint64(width) * height > kMaxImagePixels)
        return fail(loadFailedText());
    const std::optional<webp::WebpChunks> chunks = webp::findWebpChunks(data, size);
    if (!chunks)
        return std::nullopt;

    std::optional<DecodePictureBuilder> builder;
    try {
        Result<DecodePictureBuilder> made = DecodePictureBuilder::create(width, height, viewPixels);
        if (!made)
            return fail(made.error());
        builder.emplace(std::move(*made));
    } catch (const std::bad_alloc&) {
        return fail(canvasFailedText());
    }

    // Whether the picture has alpha, as Qt's reader decides: the extended layout's flag, else
    // the lossless stream's (a lossy picture in the simple layout has none).
    if (chunks->lossless) {
        const std::optional<webp::LosslessHeader> stream = webp::readLosslessHeader(chunks->image, chunks->imageSize);
        if (!stream || stream->width != width || stream->height != height)
            return std::nullopt;
        const bool alpha = chunks->extended ? chunks->extendedAlpha : stream->alphaUsed;
        const webp::StreamStatus status = readLosslessRows(*chunks, alpha, *builder, width);
        if (status != webp::StreamStatus::Ok)
            return failed(status);
        return builder->finish(header.orientation);
    }

    // Lossy: the luma into the grey rows. With alpha, from the VP8 data alone (libwebp then
    // decodes no alpha plane of its own), whose size must be the picture's.
    const bool alpha = chunks->extended && chunks->extendedAlpha && chunks->alpha;
    if (alpha) {
        int frameWidth = 0;
        int frameHeight = 0;
        if (!WebPGetInfo(chunks->image, chunks->imageSize, &frameWidth, &frameHeight) || frameWidth != width ||
            frameHeight != height)
            return std::nullopt;
    }
    const LumaRead luma = alpha ? decodeLuma(chunks->image, chunks->imageSize, *builder, width, height)
                                : decodeLuma(data, size, *builder, width, height);
    if (luma == LumaRead::OutOfMemory)
        return fail(canvasFailedText());
    if (luma != LumaRead::Ok)
        return std::nullopt;  // a damaged file: Qt's reader names the failure as it always has

    // Luma to grey levels, transparent parts on white, row by row.
    static const std::array<std::uint8_t, 256> levels = lumaLevels();
    if (!alpha) {
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = builder->row(y);
            for (int x = 0; x < width; ++x)
                row[x] = levels[row[x]];
            builder->rowDone(y);
        }
        return builder->finish(header.orientation);
    }
    const webp::StreamStatus status =
        webp::decodeAlphaRows(chunks->alpha, chunks->alphaSize, width, height, [&](int y, const std::uint8_t* a) {
            std::uint8_t* row = builder->row(y);
            for (int x = 0; x < width; ++x)
                row[x] = std::uint8_t(overWhite(levels[row[x]], a[x]));
            builder->rowDone(y);
        });
    if (status != webp::StreamStatus::Ok)
        return failed(status);
    return builder->finish(header.orientation);
}

} // namespace mazhou::decode::rows
