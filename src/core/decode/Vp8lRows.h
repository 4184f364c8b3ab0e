#pragma once

// WebP lossless (VP8L, RFC 9649 §3) and WebP alpha (the ALPH chunk, §2.7.2.3) decoded row by
// row, for pictures too large to hold as 4 bytes a pixel. Besides the row being handed out, a
// decoder holds a ring of the last 2^21 coded pixels (8 MB: enough for the farthest back
// reference, 1,048,576 − 120 pixels, and for the nearest 120 neighbours, 7 rows and 8 pixels
// back), the transforms' sub-images (predictor, colour transform and prefix-code images, each a
// pixel per block of 4×4 to 512×512 pixels), the palette, one row above for the predictor and
// the prefix codes' tables. Damaged or cut streams fail: nothing is read or written outside
// the data and the buffers, and every step moves forward, so decoding always ends.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace mazhou::decode::webp {

enum class StreamStatus {
    Ok,
    Damaged,      ///< not a stream of this kind, cut short, or inconsistent
    OutOfMemory,  ///< no room for the ring, the sub-images or the tables
};

/// Row `y` (0 … height − 1, each once, top to bottom) as `width` pixels 0xAARRGGBB; the
/// pixels are valid during the call only.
using ArgbRows = std::function<void(int y, const std::uint32_t* argb)>;
/// Row `y` (0 … height − 1, each once, top to bottom) as `width` levels 0–255.
using LevelRows = std::function<void(int y, const std::uint8_t* levels)>;

/// The first five bytes of a lossless stream: signature 0x2f, width and height (1–16384 each),
/// whether alpha is used, version 0.
struct LosslessHeader {
    int width = 0;
    int height = 0;
    bool alphaUsed = false;
};

/// The header of a lossless stream (a VP8L chunk's payload), or nothing when `data` is not one.
std::optional<LosslessHeader> readLosslessHeader(const std::uint8_t* data, std::size_t size);

/// Decodes a lossless stream (a VP8L chunk's payload, from its signature byte) and hands out
/// its rows in order. On failure some rows may already have been handed out.
StreamStatus decodeLosslessRows(const std::uint8_t* data, std::size_t size, const ArgbRows& rows);

/// Decodes an ALPH chunk's payload (its header byte, then the levels raw or as a lossless image
/// stream without header) for a picture of `width` × `height` (1–16384 each): the filter is
/// undone row by row, the level reduction flag is ignored (it only allows dithering, which
/// libwebp leaves off by default). Levels coded as palette indexes alone may end inside their
/// last bits, as libwebp lets them. On failure some rows may already have been handed out.
StreamStatus decodeAlphaRows(const std::uint8_t* data, std::size_t size, int width, int height, const LevelRows& rows);

/// Where a still WebP file keeps its picture: the VP8 or VP8L chunk's payload and, for a lossy
/// picture in the extended layout, the ALPH chunk's payload (null when there is none).
struct WebpChunks {
    const std::uint8_t* image = nullptr;
    std::size_t imageSize = 0;
    /// The bytes from `image` to the end of the RIFF data. libwebp's lossless decoder reads on
    /// past the VP8L chunk into them (a stream whose last bits spill into the chunk's padding
    /// byte decodes): give it these to decode what libwebp decodes.
    std::size_t imageReadable = 0;
    bool lossless = false;
    const std::uint8_t* alpha = nullptr;
    std::size_t alphaSize = 0;
    /// The extended layout's header (VP8X) and its alpha flag, which Qt's reader takes for
    /// whether the picture has alpha (over the lossless stream's own flag).
    bool extended = false;
    bool extendedAlpha = false;
};

/// Finds the chunks of a RIFF WebP file (simple or extended layout; the last ALPH chunk before
/// the picture counts, as in libwebp). Nothing when the file is not laid out so or is shorter
/// than its RIFF chunk says (cut: libwebp refuses it too).
std::optional<WebpChunks> findWebpChunks(const std::uint8_t* data, std::size_t size);

} // namespace mazhou::decode::webp
