#pragma once

// The per-format readers behind loadDecodePicture: each turns one kind of file into grey levels
// row by row, so that no full-size colour copy of a large picture is ever made.
#include "common/ImageLoading.h"
#include "decode/DecodeImageInput.h"

#include <cstdint>
#include <optional>

class QIODevice;

namespace mazhou::decode::rows {

/// What a format's own reader made of a file: the picture or the message Qt's reader would have
/// given for it, or nothing when the file is one the reader leaves to Qt's reader (an animation,
/// a compression it does not read, a damage whose message only Qt's reader can tell).
using PictureRead = std::optional<Result<DecodePicture>>;

/// Lossy WebP's luma (Y) through libwebp straight into the grey rows, its alpha and lossless
/// WebP through our own row decoder (Vp8lRows).
PictureRead readWebp(const QByteArray& bytes, const ImageHeader& header, qint64 viewPixels);
/// Uncompressed BMP: BI_RGB at 1, 4, 8, 16, 24 and 32 bits and BI_BITFIELDS at 16 and 32 bits.
PictureRead readBmp(const QByteArray& bytes, qint64 viewPixels);
/// The same from the open file itself, a few megabytes of rows at a time: the file is never held.
PictureRead readBmpFile(QIODevice& file, qint64 viewPixels);
/// A GIF's first frame through giflib, when it covers the whole logical screen.
PictureRead readGif(const QByteArray& bytes, qint64 viewPixels);

inline QString canvasFailedText() { return QStringLiteral("无法创建图片画布"); }
inline QString loadFailedText() { return QStringLiteral("图片加载失败"); }

/// The grey level of an opaque colour, with ZXing's weights (as LuminanceImage::fromRgb).
inline std::uint8_t greyOf(unsigned r, unsigned g, unsigned b)
{
    return static_cast<std::uint8_t>((306 * r + 601 * g + 117 * b + 0x200) >> 10);
}

/// A level with coverage `alpha` (0–255) laid on white: c·α + 255·(1 − α), rounded.
inline unsigned overWhite(unsigned c, unsigned alpha)
{
    return (c * alpha + 255 * (255 - alpha) + 127) / 255;
}

} // namespace mazhou::decode::rows
