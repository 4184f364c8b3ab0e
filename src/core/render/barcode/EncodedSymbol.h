#pragma once

#include "common/Result.h"
#include "render/barcode/ZintRequest.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace mazhou::render {

/// A hexagon of MaxiCode, centred, `diameter` across its points.
struct SymbolHexagon {
    QPointF centre;
    double diameter = 0;
    int rotation = 0; // 0, 90, 180, 270 degrees
};

/// A dot (dotty or DotCode) or a ring (MaxiCode's bullseye).
struct SymbolCircle {
    QPointF centre;
    double diameter = 0;  // of the centre line for a ring
    double ringWidth = 0; // 0 for a filled dot
    bool background = false; // drawn in the background colour
};

/// One piece of zint's human-readable text (EAN/UPC layout).
struct SymbolString {
    QPointF anchor;      // x per `alignment`, y the baseline
    double fontSize = 0; // zint's own size, in modules
    int alignment = 0;   // 0 centre, 1 left, 2 right
    QString text;
};

/// A symbol as zint drew it, in module units (x right, y down): every shape in the
/// foreground colour unless it says otherwise.
struct EncodedSymbol {
    std::vector<QRectF> rectangles;
    std::vector<SymbolHexagon> hexagons;
    std::vector<SymbolCircle> circles;
    std::vector<SymbolString> strings;
    QRectF shapesBox;  // the union of all shapes
    QString text;      // zint's human-readable text, check characters we hide removed
    QStringList modules; // encoded rows as '0'/'1' texts (zint's encoded data)
};

/// Runs zint on `request`. Warnings are ignored; errors come back as zint's own
/// message (errtxt, e.g. "Error 284: Invalid character in data (digits and \"+\" only)").
Result<EncodedSymbol> encodeWithZint(const ZintRequest& request);

} // namespace mazhou::render
