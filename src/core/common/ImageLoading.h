#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QImage>

namespace mazhou {

/// The most pixels one decoded image may have (about 100 megapixels, 400 MB as ARGB32).
/// A header announcing more is refused before any pixel memory is taken.
inline constexpr qint64 kMaxImagePixels = 100'000'000;

/// Decodes PNG, JPEG, WebP, BMP or GIF (its first frame) from `bytes`, with the
/// EXIF orientation of photos applied. The format is recognised from the content.
/// Fails with "图片加载失败" for anything that is not a readable image, and for
/// images larger than kMaxImagePixels.
Result<QImage> loadImage(const QByteArray& bytes);

} // namespace mazhou
