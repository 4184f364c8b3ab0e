/*
 * Draws the picker pictures as vector paths in a fixed space of 48 × 32 units. pickerGlyph()
 * prepares a transparent pixmap, scales the painter to those units and hands over to the function
 * for the glyph kind. A module glyph fills one path five times, while an eye is built from layers,
 * with a light hole over a dark outline and a dark core on top. A value that is not recognised is
 * drawn as the plain square form in both cases.
 */
#include "app/settings/PickerGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

QPainterPath square(double x, double y, double side, double radius = 0)
{
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(QRectF(x, y, side, side), radius, radius);
    else
        path.addRect(QRectF(x, y, side, side));
    return path;
}

QPainterPath disc(double cx, double cy, double r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

// The D shape about the origin: flat left half, round right half.
QPainterPath halfModule(double side)
{
    // Built around the origin so that modulePath() can turn it about its own centre.
    const double h = side / 2;
    QPainterPath path;
    path.moveTo(0, -h);
    path.lineTo(-h, -h);
    path.lineTo(-h, h);
    path.lineTo(0, h);
    // Qt counts angles anticlockwise from three o'clock, so −90 is the bottom, where the last line
    // ended. The sweep of 180 goes round the right side to the top.
    path.arcTo(QRectF(-h, -h, side, side), -90, 180);
    path.closeSubpath();
    return path;
}

// Takes the top left corner of an 8 × 8 cell. k is the module's number in the glyph and matters
// for "half" alone.
QPainterPath modulePath(const QString& value, double x, double y, int k)
{
    const double side = 8;
    if (value == u"rounded"_s)
        return square(x, y, side, 2.5);
    if (value == u"circle"_s)
        return disc(x + 4, y + 4, 4);
    if (value == u"diamond"_s) {
        QPainterPath path;
        path.moveTo(x + 4, y);
        path.lineTo(x + 8, y + 4);
        path.lineTo(x + 4, y + 8);
        path.lineTo(x, y + 4);
        path.closeSubpath();
        return path;
    }
    // The last operation added applies first: the shape is rotated about the origin, then moved to
    // the cell's centre. For k = 0 to 4 the flat side faces left, up, right, down and left again.
    if (value == u"half"_s)
        return QTransform::fromTranslate(x + 4, y + 4).rotate(90.0 * (k % 4)).map(halfModule(side));
    return square(x, y, side);
}

QPainterPath starOutline()
{
    // Tips 5.5 from the centre (24, 16) alternate with inner corners 1.7 away along both axes.
    const QPointF points[] = {{24, 10.5}, {25.7, 14.3}, {29.5, 16}, {25.7, 17.7},
                              {24, 21.5}, {22.3, 17.7}, {18.5, 16}, {22.3, 14.3}};
    QPainterPath path;
    path.moveTo(points[0]);
    for (const QPointF& point : points)
        path.lineTo(point);
    path.closeSubpath();
    return path;
}

QPainterPath archOutline()
{
    QPainterPath path;
    path.moveTo(13, 27);
    path.lineTo(13, 16);
    path.arcTo(QRectF(13, 5, 22, 22), 180, -180); // over the top to (35, 16)
    path.lineTo(35, 27);
    path.closeSubpath();
    return path;
}

} // namespace

void drawModuleShapeGlyph(QPainter& painter, const QString& value, const QColor& dark)
{
    // Modules sit 14 apart, leaving gaps of 6, with three above and two below shifted by half a
    // step. Across, they span 6 to 42 and so are centred in the 48 units.
    const QPointF corners[] = {{6, 4}, {20, 4}, {34, 4}, {13, 18}, {27, 18}};
    for (int k = 0; k < 5; ++k)
        painter.fillPath(modulePath(value, corners[k].x(), corners[k].y(), k), dark);
}

void drawEyeStyleGlyph(QPainter& painter, const QString& value, const QColor& dark, const QColor& light)
{
    if (value == u"pixel"_s) {
        // Pairs of row and column for the dark cells of a 7 × 7 grid with 3 units per cell. The
        // cell {6, 6} starts at x = 13 + 18 = 31 and y = 5 + 18 = 23. The light square behind
        // covers the same 21 units, and the layers used by the other styles are skipped.
        static constexpr int cells[][2] = {{0, 0}, {0, 3}, {0, 5}, {1, 6}, {2, 0}, {2, 2}, {2, 3},
                                           {2, 4}, {3, 0}, {3, 2}, {3, 3}, {3, 4}, {3, 6}, {4, 2},
                                           {4, 3}, {4, 4}, {4, 6}, {5, 0}, {6, 1}, {6, 3}, {6, 6}};
        painter.fillPath(square(13, 5, 21), light);
        for (const auto& [row, column] : cells)
            painter.fillRect(QRectF(13 + 3 * column, 5 + 3 * row, 3, 3), dark);
        return;
    }
    QPainterPath outer, hole, core;
    if (value == u"rounded"_s) {
        outer = square(13, 5, 22, 5);
        hole = square(17, 9, 14, 3);
        core = square(21, 13, 6, 2);
    } else if (value == u"circle"_s) {
        outer = disc(24, 16, 11);
        hole = disc(24, 16, 7);
        core = disc(24, 16, 4);
    } else if (value == u"star"_s) {
        outer = disc(24, 16, 12);
        hole = disc(24, 16, 8);
        core = starOutline();
    } else if (value == u"arch"_s) {
        // The hole and the core are centred one unit below the arch's own centre at y = 16, which
        // allows for the straight legs.
        outer = archOutline();
        hole = disc(24, 17, 8);
        core = disc(24, 17, 4);
    } else if (value == u"round-ring"_s) {
        outer = square(13, 5, 22, 7);
        hole = disc(24, 16, 8);
        core = disc(24, 16, 4);
    } else {
        // Sides of 22, 14 and 6 leave a ring of 4 and a gap of 4 around the core.
        outer = square(13, 5, 22);
        hole = square(17, 9, 14);
        core = square(21, 13, 6);
    }
    // The order matters: the light hole cuts the ring out of the dark shape, and the core has to
    // come after it to stay visible.
    painter.fillPath(outer, dark);
    painter.fillPath(hole, light);
    painter.fillPath(core, dark);
}

QPixmap pickerGlyph(GlyphKind kind, const QString& value, const QColor& dark, const QColor& light, double scale,
                    qreal devicePixelRatio)
{
    // The size is in physical pixels: at scale 1 and ratio 2 it is 96 × 64. With the ratio set on
    // the pixmap, the painter works in logical units and adds the factor itself, so only scale is
    // applied below.
    QPixmap pixmap(QSize(qRound(48 * scale * devicePixelRatio), qRound(32 * scale * devicePixelRatio)));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    if (kind == GlyphKind::ModuleShape)
        drawModuleShapeGlyph(painter, value, dark);
    else
        drawEyeStyleGlyph(painter, value, dark, light);
    return pixmap;
}

} // namespace mazhou::app
