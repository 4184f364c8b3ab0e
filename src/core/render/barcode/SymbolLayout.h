#pragma once

#include "render/barcode/DrawSettings.h"
#include "render/barcode/EncodedSymbol.h"
#include "render/barcode/SymbolPainter.h"
#include "render/barcode/TextPlacement.h"

#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <vector>

namespace mazhou::render {

/// Maps zint's module units onto the canvas: the shapes box's top-left is (0, 0).
struct ModuleMapping {
    QPointF origin;          // the shapes box's top-left, in modules
    double xPixels = 1;      // pixels per module across
    double yPixels = 1;      // pixels per module up
    double x(double modules) const { return (modules - origin.x()) * xPixels; }
    double y(double modules) const { return (modules - origin.y()) * yPixels; }
};

/// Everything placed on the canvas before the surface exists.
struct SymbolLayout {
    ModuleMapping map;
    QRectF shapesBox;                // pixels
    QRectF borderInner, borderOuter; // pixels; empty without a border
    std::vector<PlacedText> texts;
    std::vector<QPolygonF> guardMarks;
    QRectF contentBox;               // the union of all of it
};

/// Places the shapes box, the border, the texts and the guard marks (pixels, before
/// padding and rotation); the raster painter and the vector scene share it.
SymbolLayout layOutSymbol(const SymbolDrawing& drawing, const DrawSettings& settings);

/// A bar of zint's (module units) on whole pixels, at least one pixel each way.
QRect barPixels(const QRectF& bar, const ModuleMapping& map);

/// A hexagon of zint's (module units) as a polygon in pixels.
QPolygonF hexagonPolygon(const SymbolHexagon& hexagon, const ModuleMapping& map);

} // namespace mazhou::render
