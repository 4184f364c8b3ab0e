/*
 * Turns shape and eye settings into outlines and fills them with a painter. Geometry is built
 * apart from painting: moduleOutline and eyeLayers return outlines, which drawModule and drawEye
 * then fill. An outline is either a plain rectangle or a path, and an empty path is what marks the
 * rectangle case. An eye is a stack of layers filled in order, so each later layer covers part of
 * the earlier ones. No state is kept between calls, and antialiasing is left to whatever the
 * caller has set on the painter.
 */
#include "render/QrShapes.h"

#include "common/Format.h"
#include "render/DrawingPrimitives.h"

#include <QPainter>
#include <cmath>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

double shapeFactor(ModuleShape shape)
{
    switch (shape) {
    case ModuleShape::Square: return 1.0;
    case ModuleShape::Circle:
    case ModuleShape::Diamond: return 0.82;
    case ModuleShape::Rounded:
    case ModuleShape::Half:
    case ModuleShape::Other: break;
    }
    return 0.9;
}

// The D shape centred on the origin, flat side left, bulge right.
QPainterPath halfDisc(double side)
{
    const double h = side / 2;
    QPainterPath path;
    path.moveTo(0, -h);
    path.lineTo(-h, -h);
    path.lineTo(-h, h);
    path.lineTo(0, h);
    path.arcTo(QRectF(-h, -h, side, side), -90, 180); // bottom, through the right, to the top
    path.closeSubpath();
    return path;
}

// The arch over the square (x, y, s): straight sides, a half circle on top, flat bottom.
QPainterPath archPath(double x, double y, double s)
{
    QPainterPath path;
    path.moveTo(x, y + s);
    path.lineTo(x, y + s / 2);
    path.arcTo(QRectF(x, y, s, s), 180, -180); // left, over the top, to the right
    path.lineTo(x + s, y + s);
    path.closeSubpath();
    return path;
}

/// The block cut into n equal cells, edges rounded to whole pixels.
EyeCells evenCells(const QRectF& block, int n)
{
    // Each edge is computed from the block's origin, so rounding errors do not add up. A block at
    // 0 that is 24 wide with n = 7 gives edges 0, 3, 7, 10, 14, 17, 21, 24.
    EyeCells cells;
    for (int k = 0; k <= n; ++k) {
        cells.xs.push_back(std::round(block.x() + k * block.width() / n));
        cells.ys.push_back(std::round(block.y() + k * block.height() / n));
    }
    return cells;
}

/// The rectangle of cells [from, to) across and down.
QRectF cellSpan(const EyeCells& cells, int from, int to)
{
    // Both arguments index edges, not cells, so `to` may equal n: the edge lists hold n + 1
    // entries.
    return QRectF(QPointF(cells.xs[size_t(from)], cells.ys[size_t(from)]), QPointF(cells.xs[size_t(to)], cells.ys[size_t(to)]));
}

// The pixel eye's dark cells as one path: the core, the middle of each edge and a
// hashed share of the rest of the outer ring.
QPainterPath pixelEyeCells(const EyeCells& cells, int n, int core, QPointF patternOrigin)
{
    // Cell edges on whole pixels shared by neighbours, and all cells filled as one path:
    // two anti-aliased edges meeting inside a pixel would leave a light seam between them.
    const int a = (n - core) / 2;
    const int mid = n / 2;
    QPainterPath cellsPath;
    cellsPath.setFillRule(Qt::WindingFill);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // With n = 7 and core 3, a is 2 and the core covers cells 2 to 4. Cells 1 and 5 lie
            // neither in the core nor on the edge, which leaves the light ring between them.
            const bool inCore = i >= a && i < a + core && j >= a && j < a + core;
            const bool onEdge = i == 0 || j == 0 || i == n - 1 || j == n - 1;
            const bool edgeMiddle = onEdge && (i == mid || j == mid);
            // Row i picks from ys and column j from xs. The hash decides just the edge cells that
            // are not already on as a middle.
            const bool on = inCore || edgeMiddle || (onEdge && pixelEyeDotOn(patternOrigin.x(), patternOrigin.y(), n, i, j));
            if (on)
                cellsPath.addRect(QRectF(QPointF(cells.xs[j], cells.ys[i]), QPointF(cells.xs[j + 1], cells.ys[i + 1])));
        }
    }
    return cellsPath;
}

ShapeOutline rectOutline(const QRectF& rect)
{
    return {rect, {}};
}

ShapeOutline pathOutline(QPainterPath path)
{
    return {{}, std::move(path)};
}

void fillOutline(QPainter& painter, const ShapeOutline& outline, const QColor& color)
{
    // Relies on rectOutline leaving the path empty; a path without drawable elements would fall
    // back to its default rectangle.
    if (outline.path.isEmpty())
        painter.fillRect(outline.rect, color);
    else
        painter.fillPath(outline.path, color);
}

} // namespace

ModuleShape moduleShapeFromText(const QString& value)
{
    if (value == u"square"_s) return ModuleShape::Square;
    if (value == u"rounded"_s) return ModuleShape::Rounded;
    if (value == u"circle"_s) return ModuleShape::Circle;
    if (value == u"diamond"_s) return ModuleShape::Diamond;
    if (value == u"half"_s) return ModuleShape::Half;
    return ModuleShape::Other;
}

EyeStyle eyeStyleFromText(const QString& value)
{
    if (value == u"rounded"_s) return EyeStyle::Rounded;
    if (value == u"circle"_s) return EyeStyle::Circle;
    if (value == u"pixel"_s) return EyeStyle::Pixel;
    if (value == u"star"_s) return EyeStyle::Star;
    if (value == u"arch"_s) return EyeStyle::Arch;
    if (value == u"round-ring"_s) return EyeStyle::RoundRing;
    return EyeStyle::Square;
}

QPainterPath ShapeOutline::asPath() const
{
    if (!path.isEmpty())
        return path;
    QPainterPath rectangle;
    rectangle.addRect(rect);
    return rectangle;
}

ShapeOutline moduleOutline(ModuleShape shape, const QRectF& cell, double percent, int row, int col)
{
    const double p = clampSetting(percent, 40, 100);
    // Returns the cell itself because the general case below would centre a square of the shorter
    // side, leaving a strip bare in a 10 × 11 cell.
    if (shape == ModuleShape::Square && p == 100)
        return rectOutline(cell);
    // A circle at 50 % in a 10 × 12 cell gets 10 × 0.82 × 50 / 100 = 4.1, inset by 2.95 across and
    // 3.95 down.
    const double side = std::min(cell.width(), cell.height()) * shapeFactor(shape) * p / 100;
    const double x = cell.x() + (cell.width() - side) / 2;
    const double y = cell.y() + (cell.height() - side) / 2;
    const QPointF centre = cell.center();

    switch (shape) {
    case ModuleShape::Rounded:
        return pathOutline(roundedRectPath(x, y, side, side, 0.32 * side));
    case ModuleShape::Circle:
        return pathOutline(discPath(centre.x(), centre.y(), side / 2));
    case ModuleShape::Diamond: {
        QPainterPath path;
        path.moveTo(centre.x(), y);
        path.lineTo(x + side, centre.y());
        path.lineTo(centre.x(), y + side);
        path.lineTo(x, centre.y());
        path.closeSubpath();
        return pathOutline(path);
    }
    case ModuleShape::Half: {
        // The second remainder brings negative sums into range: -1 % 4 is -1, and adding 4 gives
        // 3.
        const int quarterTurns = ((row + col) % 4 + 4) % 4;
        // Qt applies the rotation to the points before the translation, so the half disc turns
        // about its own centre at the origin. With y pointing down the turn is clockwise: one
        // quarter turn points the bulge down.
        const QTransform place = QTransform::fromTranslate(x + side / 2, y + side / 2).rotate(90.0 * quarterTurns);
        return pathOutline(place.map(halfDisc(side)));
    }
    case ModuleShape::Square:
    case ModuleShape::Other:
        break;
    }
    return rectOutline(QRectF(x, y, side, side));
}

void drawModule(QPainter& painter, ModuleShape shape, const QRectF& cell, double percent,
                int row, int col, const QColor& color)
{
    fillOutline(painter, moduleOutline(shape, cell, percent, row, col), color);
}

std::vector<EyeLayer> eyeLayers(EyeStyle style, const QRectF& block, int n, std::optional<QPointF> patternOrigin,
                                const EyeCells* cells)
{
    const bool finder = n == 7;
    const int k = finder ? 3 : 1; // core side in modules
    const double mw = block.width() / n;
    const double mh = block.height() / n;
    // Round parts are measured by the shorter module side and centred through sx and sy, so they
    // stay circular in a block that is not square.
    const double m = std::min(mw, mh);
    const double s = std::min(block.width(), block.height());
    const double cx = block.x() + block.width() / 2;
    const double cy = block.y() + block.height() / 2;
    const double sx = block.x() + (block.width() - s) / 2;
    const double sy = block.y() + (block.height() - s) / 2;
    const QRectF core(block.x() + mw * (n - k) / 2, block.y() + mh * (n - k) / 2, mw * k, mh * k);
    const double ck = m * k;
    // The outer disc has radius 3.5 modules in a finder and 2.5 in an alignment pattern, so either
    // way this hole leaves a dark ring 0.95 modules wide.
    const double ring = (finder ? 2.55 : 1.55) * m;
    const auto dark = [](ShapeOutline outline) { return EyeLayer{std::move(outline), true}; };
    const auto light = [](ShapeOutline outline) { return EyeLayer{std::move(outline), false}; };

    // Every style starts from the block in the light colour.
    std::vector<EyeLayer> layers{light(rectOutline(block))};
    const auto add = [&layers](std::initializer_list<EyeLayer> more) { layers.insert(layers.end(), more); };
    switch (style) {
    case EyeStyle::Square: {
        // Whole cells: a one-bit picture where the colours allow it.
        const EyeCells grid = cells ? *cells : evenCells(block, n);
        // A finder gets edge spans 0 to 7, 1 to 6 and 2 to 5; an alignment pattern gets 0 to 5, 1
        // to 4 and 2 to 3.
        const int a = (n - k) / 2;
        add({dark(rectOutline(cellSpan(grid, 0, n))), light(rectOutline(cellSpan(grid, 1, n - 1))),
             dark(rectOutline(cellSpan(grid, a, a + k)))});
        break;
    }
    case EyeStyle::Rounded:
        add({dark(pathOutline(roundedRectPath(sx, sy, s, s, 1.25 * m))),
             light(pathOutline(roundedRectPath(sx + m, sy + m, s - 2 * m, s - 2 * m, 0.85 * m))),
             dark(pathOutline(roundedRectPath(core.x(), core.y(), core.width(), core.height(), 0.6 * m)))});
        break;
    case EyeStyle::Circle:
        add({dark(pathOutline(discPath(cx, cy, s / 2))), light(pathOutline(discPath(cx, cy, ring))),
             dark(pathOutline(discPath(cx, cy, (finder ? 1.55 : 0.62) * m)))});
        break;
    case EyeStyle::Star:
        add({dark(pathOutline(discPath(cx, cy, s / 2))), light(pathOutline(discPath(cx, cy, ring))),
             dark(pathOutline(starPath(cx, cy, 0.62 * ck, 0.25 * ck)))});
        break;
    case EyeStyle::Arch:
        add({dark(pathOutline(archPath(sx, sy, s))), light(pathOutline(discPath(cx, cy, ring))),
             dark(pathOutline(discPath(cx, cy, ck / 2)))});
        break;
    case EyeStyle::RoundRing:
        add({dark(pathOutline(roundedRectPath(sx, sy, s, s, 1.45 * m))), light(pathOutline(discPath(cx, cy, ring))),
             dark(pathOutline(discPath(cx, cy, ck / 2)))});
        break;
    case EyeStyle::Pixel:
        // One dark layer is enough here, since the cells left out show the light block beneath.
        add({dark(pathOutline(pixelEyeCells(cells ? *cells : evenCells(block, n), n, k,
                                            patternOrigin.value_or(block.topLeft()))))});
        break;
    }
    return layers;
}

void drawEye(QPainter& painter, EyeStyle style, const QRectF& block, const QColor& dark,
             const QColor& light, int n, const EyeCells* cells)
{
    // Passing no pattern origin ties the pixel pattern to the block's top-left, so moving the
    // block can change which cells are dark.
    for (const EyeLayer& layer : eyeLayers(style, block, n, std::nullopt, cells))
        fillOutline(painter, layer.outline, layer.dark ? dark : light);
}

bool pixelEyeDotOn(double x, double y, int n, int i, int j)
{
    // Goes through a signed 64-bit integer because converting a negative double straight to
    // unsigned is undefined; -1 becomes 4294967295.
    const auto rounded = [](double v) { return static_cast<std::uint32_t>(static_cast<std::int64_t>(roundHalfUp(v))); };
    const std::uint32_t h0 = rounded(17 * x) ^ rounded(31 * y) ^ (131u * static_cast<std::uint32_t>(n))
        ^ (911u * static_cast<std::uint32_t>(i)) ^ (3571u * static_cast<std::uint32_t>(j));
    // Folds the high half into the low half before multiplying; the product wraps modulo 2^32 by
    // design of unsigned arithmetic.
    const std::uint32_t h = (h0 ^ (h0 >> 16)) * 2246822519u;
    // Keeps 58 of 100 remainders. For x = y = 0, n = 7, i = 0, j = 1, h0 is 917 ^ 3571 = 3686, h
    // is 1090858346 and the remainder 46 makes the cell dark.
    return h % 100 < 58;
}

} // namespace mazhou::render
