#pragma once

#include "common/Result.h"
#include "render/barcode/DrawSettings.h"
#include "render/barcode/EncodedSymbol.h"

#include <QImage>

namespace mazhou::render {

/// What is drawn around zint's shapes.
struct SymbolDrawing {
    const EncodedSymbol* encoded = nullptr;
    bool matrix = false;         // modules of 2 points; no text
    bool eanUpcText = false;     // zint's text pieces in the guard-bar layout
    bool addOn = false;          // zint's last text piece belongs to an EAN/UPC add-on
    QString textLine;            // the text line of other linear symbols; empty for none
    QString headline;            // "ISBN …"/"ISSN …" above the bars; empty for none
    double headlineWidthModules = 0; // the headline centres over this many modules from the left (0: all)
    double barHeightModules = 0; // height of the normal bars (linear)
    QString guards;              // EAN guard whitespace marks: "", ">" or "<>"
};

/// Paints the symbol on a fresh surface: bars on whole pixels at `scaleX` × `scaleY`
/// pixels per point (2 points per module for matrix symbols), ink spread taken off
/// each bar, the border with its inner margins, the text, the EAN guard marks, the
/// padding, then the rotation. The surface is filled with the background colour,
/// or left transparent without one.
///
/// Messages: "Image size over limit" (width × height above `sizeLimit`), "Image size
/// over default limit" (above 8192 × 8192 without a limit), "无法创建条码画布" when the
/// surface cannot be allocated.
Result<QImage> paintSymbol(const SymbolDrawing& drawing, const DrawSettings& settings);

} // namespace mazhou::render
