#pragma once

// The picture the QR detector gets after ZXing has read symbols in it: those symbols painted
// out. The detector runs to find a QR code ZXing missed; a symbol already read can only give
// it a text that is dropped (the same QR code) or a costly false lead (a barcode's bars).
#include "decode/DecodeImageInput.h"
#include "decode/ZxingEngine.h"

#include <QImage>
#include <QList>

namespace mazhou::decode {

/// `rgb` with every area painted white, a little beyond its outline. A linear barcode's
/// outline covers the rows ZXing scanned; it is first grown along its bars for as long as
/// the rows keep the same pattern of bars and spaces (read in `grey`). The areas are in the
/// pixels of `grey`; `rgb` is that picture or a scaled copy of it (detectorView).
QImage withoutSymbols(const QImage& rgb, const LuminanceImage& grey, const QList<ZxingSymbolArea>& areas);

/// The outline of a linear barcode grown along its bars (exposed for tests).
QPolygonF grownAlongBars(const LuminanceImage& grey, const QPolygon& outline);

} // namespace mazhou::decode
