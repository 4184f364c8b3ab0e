#pragma once

#include <QByteArray>
#include <QImage>

namespace mazhou::render {

/// The image as PNG bytes, lossless, alpha included. An image of at most 256 colours
/// (every plain symbol) is written as indexed colour at 1, 2, 4 or 8 bits with a
/// transparency entry for every palette colour; a richer one as 8-bit RGBA. The same
/// image always gives the same bytes. Empty for a null image.
QByteArray encodePng(const QImage& image);

/// The image scaled to `size` by nearest neighbour (every pixel takes the one under its centre,
/// nearestSourcePixel), as PNG bytes: the same bytes as encodePng of the scaled image, without
/// making that image. Empty for a null image or an empty size.
QByteArray encodePng(const QImage& image, QSize size);

} // namespace mazhou::render
