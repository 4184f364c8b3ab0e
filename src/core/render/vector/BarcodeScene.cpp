/*
 * Turns a prepared symbol's bars, hexagons, circles and text into filled paths and text items on a
 * pixel canvas. Content becomes encoder options, then a prepared symbol, then a layout;
 * background, ink, border, text and guard marks are appended in that order, so later items cover
 * earlier ones. The finished scene is turned, and two-dimensional symbols are scaled last, after
 * the turn. A failing step passes its message on and no scene is built.
 */
#include "render/vector/BarcodeScene.h"

#include "common/Format.h"
#include "render/barcode/BuildEncoderOptions.h"
#include "render/barcode/PreparedSymbol.h"
#include "render/barcode/SymbolLayout.h"

#include <QPainterPathStroker>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

// Used when the settings give no positive limit of their own; it bounds the padded area, not a
// single side.
constexpr double defaultAreaLimit = 8192.0 * 8192.0; // as the raster painter

/// A bar with the ink spread taken off: `spreadX` pixels across (the odd one on the
/// far side), `spreadY` up; negative values widen.
QRectF spreadBar(const QRectF& bar, int spreadX, int spreadY)
{
    // A spread of 3 moves the near edge in by 1 and the far edge by 2. Division truncates toward
    // zero, so -3 moves them out by 1 and 2.
    const double nearX = spreadX / 2; // integer division, as the raster spread
    const double nearY = spreadY / 2;
    return QRectF(bar.left() + nearX, bar.top() + nearY, bar.width() - spreadX, bar.height() - spreadY);
}

// Returns the ink and collects background-coloured circles in `cleared`, both in layout
// coordinates without padding. The caller decides whether `cleared` is painted or cut out.
QPainterPath shapesPath(const SymbolDrawing& drawing, const SymbolLayout& layout, const DrawSettings& settings,
                        QPainterPath& cleared)
{
    const EncodedSymbol& encoded = *drawing.encoded;
    const ModuleMapping& map = layout.map;
    // Spread is taken in whole pixels: 0.25 at a scale of 10 gives 2.5, which lround makes 3.
    const int spreadX = int(std::lround(settings.inkSpreadH * settings.scaleX));
    // Symbols that are not matrices keep their full bar height.
    const int spreadY = drawing.matrix ? int(std::lround(settings.inkSpreadV * settings.scaleY)) : 0;
    QPainterPath ink;
    // Winding fill keeps overlapping shapes solid, where even-odd would open gaps at the overlap.
    ink.setFillRule(Qt::WindingFill);
    for (const QRectF& bar : encoded.rectangles) {
        // Both corners are mapped, not a corner and a size, so bars that share an edge in symbol
        // units still share it in pixels.
        const QRectF exact(QPointF(map.x(bar.left()), map.y(bar.top())), QPointF(map.x(bar.right()), map.y(bar.bottom())));
        const QRectF spread = spreadBar(exact, spreadX, spreadY);
        // A spread as large as the bar leaves no area, and the bar is dropped.
        if (spread.width() > 0 && spread.height() > 0)
            ink.addRect(spread);
    }
    for (const SymbolHexagon& hexagon : encoded.hexagons)
        ink.addPolygon(hexagonPolygon(hexagon, map)), ink.closeSubpath();
    for (const SymbolCircle& circle : encoded.circles) {
        const QPointF centre(map.x(circle.centre.x()), map.y(circle.centre.y()));
        const double radius = circle.diameter * map.xPixels / 2;
        QPainterPath shape;
        shape.addEllipse(centre, radius, radius);
        // The stroke is centred on the circle's outline: at one pixel per unit, diameter 10 with
        // ring width 2 inks from radius 4 to radius 6.
        if (circle.ringWidth > 0) {
            QPainterPathStroker stroker;
            stroker.setWidth(circle.ringWidth * map.xPixels);
            shape = stroker.createStroke(shape);
        }
        if (circle.background)
            cleared.addPath(shape);
        else
            ink.addPath(shape);
    }
    return ink;
}

Result<VectorScene> symbolScene(const SymbolDrawing& drawing, const DrawSettings& settings)
{
    const SymbolLayout layout = layOutSymbol(drawing, settings);
    const PixelSides& padding = settings.padding;
    const double width = layout.contentBox.width() + padding.left + padding.right;
    const double height = layout.contentBox.height() + padding.top + padding.bottom;
    // The untruncated area is tested before any shape is built; an area equal to the limit passes.
    if (settings.sizeLimit > 0 && width * height > settings.sizeLimit)
        return fail(u"Image size over limit"_s);
    if (settings.sizeLimit <= 0 && width * height > defaultAreaLimit)
        return fail(u"Image size over default limit"_s);

    VectorScene part;
    // Sides are cut down to whole pixels, 100.7 to 100, and never fall below 1.
    part.size = QSizeF(std::max(1, int(width)), std::max(1, int(height)));
    if (settings.backgroundColor)
        part.fillRect(QRectF(QPointF(0, 0), part.size), *settings.backgroundColor);

    // Everything else is laid out with the shapes box at (0, 0).
    const QTransform place = QTransform::fromTranslate(padding.left - layout.contentBox.left(),
                                                       padding.top - layout.contentBox.top());
    QPainterPath cleared;
    // This call also fills `cleared`, so it has to come before the tests of that path.
    QPainterPath ink = shapesPath(drawing, layout, settings, cleared);
    // Shapes in the background colour: painted over the ink, or cut out of it without a background.
    if (!cleared.isEmpty() && !settings.backgroundColor)
        ink = ink.subtracted(cleared);
    part.fill(place.map(ink), settings.barColor);
    if (!cleared.isEmpty() && settings.backgroundColor)
        part.fill(place.map(cleared), *settings.backgroundColor);

    if (!layout.borderOuter.isNull()) {
        QPainterPath ring;
        // Even-odd filling leaves out what both rectangles cover, so just the frame between them
        // is painted.
        ring.setFillRule(Qt::OddEvenFill);
        ring.addRect(layout.borderOuter);
        ring.addRect(layout.borderInner);
        part.fill(place.map(ring), settings.borderColor);
    }
    // Texts keep their layout origin and carry `place` as their transform, while paths are mapped
    // right away.
    for (const PlacedText& text : layout.texts)
        part.items.emplace_back(SceneText{text.text, text.font, text.origin, settings.textColor, place});
    if (!layout.guardMarks.empty()) {
        QPainterPathStroker stroker;
        // The line is at least one pixel wide: a scaleX of 1 would give 0.5 and is raised to 1, a
        // scaleX of 4 gives 2.
        stroker.setWidth(std::max(1.0, 0.5 * settings.scaleX));
        stroker.setJoinStyle(Qt::MiterJoin);
        QPainterPath marks;
        marks.setFillRule(Qt::WindingFill);
        for (const QPolygonF& mark : layout.guardMarks) {
            QPainterPath line;
            line.addPolygon(mark);
            marks.addPath(stroker.createStroke(line));
        }
        part.fill(place.map(marks), settings.barColor);
    }
    part.moduleWidth = layout.map.xPixels;
    part.moduleOrigin = place.map(layout.shapesBox.topLeft());

    // Turned as the raster image is turned.
    const double w = part.size.width();
    const double h = part.size.height();
    switch (settings.rotate.unicode()) {
    case u'R': return transformedScene(part, QTransform(0, 1, -1, 0, h, 0), QSizeF(h, w));
    case u'L': return transformedScene(part, QTransform(0, -1, 1, 0, 0, w), QSizeF(h, w));
    case u'I': return transformedScene(part, QTransform(-1, 0, 0, -1, w, h), QSizeF(w, h));
    default: return part;
    }
}

// resizeMatrixImage's sizes: the longer side becomes the target, the other by the same factor.
VectorScene resizedMatrix(const VectorScene& scene, double pixelSize)
{
    const double target = clampSetting(std::round(pixelSize), 64, 2400);
    const double w = scene.size.width();
    const double h = scene.size.height();
    const double longer = std::max(w, h);
    if (longer == target)
        return scene;
    const double factor = target / longer;
    // Each side is rounded on its own and the scales are taken from the rounded sides, so the
    // content fills the canvas exactly. A 300 × 101 scene with target 200 becomes 200 × 67, with
    // slightly different factors across and down.
    const QSizeF size(std::max(1.0, std::round(w * factor)), std::max(1.0, std::round(h * factor)));
    return transformedScene(scene, QTransform::fromScale(size.width() / w, size.height() / h), size);
}

} // namespace

Result<VectorScene> renderBarcodeScene(const QString& content, const SymbologyDef& symbology,
                                       const config::GeneratorConfig& config)
{
    const Result<EncoderOptions> options = buildEncoderOptions(content, symbology, config);
    if (!options)
        return fail(options.error());
    const Result<std::unique_ptr<PreparedSymbol>> prepared = prepareSymbol(*options);
    if (!prepared)
        return fail(prepared.error());
    Result<VectorScene> scene = symbolScene((*prepared)->drawing, (*prepared)->settings);
    // Linear symbols keep the size that their scale and padding gave them.
    if (!scene || !symbology.isTwoDimensional())
        return scene;
    return resizedMatrix(*scene, config.bwipMatrixPixelSize);
}

} // namespace mazhou::render
