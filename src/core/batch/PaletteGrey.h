#pragma once

// Grey levels of a palette PNG, read straight from its bytes.
#include <QByteArray>
#include <QImage>

#include <optional>

namespace mazhou::batch {

/// The grey levels (Grayscale8) a reader sees in `png` when it is an indexed-colour PNG as
/// the program writes them (colour type 3, any bit depth, not interlaced, rows unfiltered or
/// Up-filtered): every palette colour laid on white by its alpha and weighted as the barcode
/// reader weighs red, green and blue, in a single pass, several times faster than the
/// general image loader. Nothing for any other kind of file, or for a damaged one (bad
/// chunk lengths, a short or overlong image stream, an index beyond the palette, over
/// kMaxImagePixels): the caller then hands it to the general loader.
std::optional<QImage> paletteGreyLevels(const QByteArray& png);

/// The reader's grey of an opaque colour.
int readerGrey(QRgb rgb);

} // namespace mazhou::batch
