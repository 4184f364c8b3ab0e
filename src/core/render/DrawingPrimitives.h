#pragma once

#include <QColor>
#include <QPainterPath>
#include <QString>

class QPainter;

namespace mazhou::render {

/// The paint colour of a "#rrggbb" text (the "#" optional, hex digits in either case)
/// with `opacity` percent as alpha, clamped to 0..100 (NaN counts as 0). Any other
/// text gives black at that opacity.
QColor colorWithOpacity(const QString& hex, double opacity);

/// A rounded rectangle: corner radius min(r, w / 2, h / 2); each corner is a quadratic
/// curve whose control point is the corner itself. Filled with the non-zero rule.
QPainterPath roundedRectPath(double x, double y, double w, double h, double r);

/// A full circle of radius `r` about (cx, cy).
QPainterPath discPath(double cx, double cy, double r);

/// A four-pointed star of 8 vertices: vertex i at −90° + 45° × i (clockwise on the
/// image, the first at the top), on the outer radius for even i, the inner for odd i.
QPainterPath starPath(double cx, double cy, double outer, double inner);

/// Fills a disc / a star in `color` (anti-aliased, source over).
void drawDisc(QPainter& painter, double cx, double cy, double r, const QColor& color);
void drawStar(QPainter& painter, double cx, double cy, double outer, double inner, const QColor& color);

} // namespace mazhou::render
