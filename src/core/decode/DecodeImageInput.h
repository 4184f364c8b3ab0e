#pragma once

// The pixels both engines read, made once per image.
#include "common/Result.h"

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <vector>

namespace mazhou::decode {

/// Decodes an image file (PNG, JPEG, WebP, BMP, GIF's first frame; EXIF orientation applied)
/// into 8-bit RGB. Transparent parts are laid on white, as the picture looks on a page.
/// Fails with "图片加载失败" (not an image, damaged, too large) or "无法创建图片画布"
/// (no memory for the pixels).
Result<QImage> loadDecodeImage(const QByteArray& bytes);

/// Grey levels of an RGB image, one byte per pixel, rows without padding, with ZXing's own
/// weights (0.299 R + 0.587 G + 0.114 B).
struct LuminanceImage {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;

    static LuminanceImage fromRgb(const QImage& rgb);
    /// The negative: 255 − every level.
    LuminanceImage inverted() const;
};

} // namespace mazhou::decode
