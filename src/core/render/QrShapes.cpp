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

void drawPixelEye(QPainter& painter, const QRectF& block, const EyeCells& cells, const QColor& dark,
                  const QColor& light, int n, int core)
{
    painter.fillRect(block, light);
    // Cell edges on whole pixels shared by neighbours, and all cells filled as one path:
    // two anti-aliased edges meeting inside a pixel would leave a light seam between them.
    const int a = (n - core) / 2;
    const int mid = n / 2;
    QPainterPath cellsPath;
    cellsPath.setFillRule(Qt::WindingFill);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const bool inCore = i >= a && i < a + core && j >= a && j < a + core;
            const bool onEdge = i == 0 || j == 0 || i == n - 1 || j == n - 1;
            const bool edgeMiddle = onEdge && (i == mid || j == mid);
            const bool on = inCore || edgeMiddle || (onEdge && pixelEyeDotOn(block.x(), block.y(), n, i, j));
            if (on)
                cellsPath.addRect(QRectF(QPointF(cells.xs[j], cells.ys[i]), QPointF(cells.xs[j + 1], cells.ys[i + 1])));
        }
    }
    painter.fillPath(cellsPath, dark);
}

/// The block cut into n equal cells, edges rounded to whole pixels.
EyeCells evenCells(const QRectF& block, int n)
{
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
    return QRectF(QPointF(cells.xs[size_t(from)], cells.ys[size_t(from)]), QPointF(cells.xs[size_t(to)], cells.ys[size_t(to)]));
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

void drawModule(QPainter& painter, ModuleShape shape, const QRectF& cell, double percent,
                int row, int col, const QColor& color)
{
    const double p = clampSetting(percent, 40, 100);
    if (shape == ModuleShape::Square && p == 100) {
        painter.fillRect(cell, color);
        return;
    }
    const double side = std::min(cell.width(), cell.height()) * shapeFactor(shape) * p / 100;
    const double x = cell.x() + (cell.width() - side) / 2;
    const double y = cell.y() + (cell.height() - side) / 2;
    const QPointF centre = cell.center();

    switch (shape) {
    case ModuleShape::Rounded:
        painter.fillPath(roundedRectPath(x, y, side, side, 0.32 * side), color);
        return;
    case ModuleShape::Circle:
        drawDisc(painter, centre.x(), centre.y(), side / 2, color);
        return;
    case ModuleShape::Diamond: {
        QPainterPath path;
        path.moveTo(centre.x(), y);
        path.lineTo(x + side, centre.y());
        path.lineTo(centre.x(), y + side);
        path.lineTo(x, centre.y());
        path.closeSubpath();
        painter.fillPath(path, color);
        return;
    }
    case ModuleShape::Half: {
        const int quarterTurns = ((row + col) % 4 + 4) % 4;
        const QTransform place = QTransform::fromTranslate(x + side / 2, y + side / 2).rotate(90.0 * quarterTurns);
        painter.fillPath(place.map(halfDisc(side)), color);
        return;
    }
    case ModuleShape::Square:
    case ModuleShape::Other:
        painter.fillRect(QRectF(x, y, side, side), color);
        return;
    }
}

void drawEye(QPainter& painter, EyeStyle style, const QRectF& block, const QColor& dark,
             const QColor& light, int n, const EyeCells* cells)
{
    const bool finder = n == 7;
    const int k = finder ? 3 : 1; // core side in modules
    const double mw = block.width() / n;
    const double mh = block.height() / n;
    const double m = std::min(mw, mh);
    const double s = std::min(block.width(), block.height());
    const double cx = block.x() + block.width() / 2;
    const double cy = block.y() + block.height() / 2;
    const double sx = block.x() + (block.width() - s) / 2;
    const double sy = block.y() + (block.height() - s) / 2;
    const QRectF core(block.x() + mw * (n - k) / 2, block.y() + mh * (n - k) / 2, mw * k, mh * k);
    const double ck = m * k;
    const double ring = (finder ? 2.55 : 1.55) * m;

    painter.fillRect(block, light);
    switch (style) {
    case EyeStyle::Square: {
        // Whole cells: a one-bit picture where the colours allow it.
        const EyeCells grid = cells ? *cells : evenCells(block, n);
        const int a = (n - k) / 2;
        painter.fillRect(cellSpan(grid, 0, n), dark);
        painter.fillRect(cellSpan(grid, 1, n - 1), light);
        painter.fillRect(cellSpan(grid, a, a + k), dark);
        return;
    }
    case EyeStyle::Rounded:
        painter.fillPath(roundedRectPath(sx, sy, s, s, 1.25 * m), dark);
        painter.fillPath(roundedRectPath(sx + m, sy + m, s - 2 * m, s - 2 * m, 0.85 * m), light);
        painter.fillPath(roundedRectPath(core.x(), core.y(), core.width(), core.height(), 0.6 * m), dark);
        return;
    case EyeStyle::Circle:
        drawDisc(painter, cx, cy, s / 2, dark);
        drawDisc(painter, cx, cy, ring, light);
        drawDisc(painter, cx, cy, (finder ? 1.55 : 0.62) * m, dark);
        return;
    case EyeStyle::Star:
        drawDisc(painter, cx, cy, s / 2, dark);
        drawDisc(painter, cx, cy, ring, light);
        drawStar(painter, cx, cy, 0.62 * ck, 0.25 * ck, dark);
        return;
    case EyeStyle::Arch:
        painter.fillPath(archPath(sx, sy, s), dark);
        drawDisc(painter, cx, cy, ring, light);
        drawDisc(painter, cx, cy, ck / 2, dark);
        return;
    case EyeStyle::RoundRing:
        painter.fillPath(roundedRectPath(sx, sy, s, s, 1.45 * m), dark);
        drawDisc(painter, cx, cy, ring, light);
        drawDisc(painter, cx, cy, ck / 2, dark);
        return;
    case EyeStyle::Pixel:
        drawPixelEye(painter, block, cells ? *cells : evenCells(block, n), dark, light, n, k);
        return;
    }
}

bool pixelEyeDotOn(double x, double y, int n, int i, int j)
{
    const auto rounded = [](double v) { return static_cast<std::uint32_t>(static_cast<std::int64_t>(roundHalfUp(v))); };
    const std::uint32_t h0 = rounded(17 * x) ^ rounded(31 * y) ^ (131u * static_cast<std::uint32_t>(n))
        ^ (911u * static_cast<std::uint32_t>(i)) ^ (3571u * static_cast<std::uint32_t>(j));
    const std::uint32_t h = (h0 ^ (h0 >> 16)) * 2246822519u;
    return h % 100 < 58;
}

} // namespace mazhou::render
