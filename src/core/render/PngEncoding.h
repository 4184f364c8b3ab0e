#pragma once

#include <QByteArray>
#include <QImage>

namespace mazhou::render {

/// The image as PNG bytes, lossless, alpha included. An image of at most 256 colours
/// (every plain symbol) is written as indexed colour at 1, 2, 4 or 8 bits with a
/// transparency entry for every palette colour; a richer one as 8-bit RGBA. The same
/// image always gives the same bytes. Empty for a null image.
QByteArray encodePng(const QImage& image);

} // namespace mazhou::render
