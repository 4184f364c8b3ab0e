#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>

class QPainter;

namespace mazhou::render {

/// The shadow drawDropShadow paints, as a picture and the place of its top-left corner.
/// A null picture when there is nothing to paint.
struct ShadowPicture {
    QImage image; // ARGB32 premultiplied
    QPointF topLeft;
};
ShadowPicture renderDropShadow(const QPainterPath& shape, const QColor& color, double sigma, QPointF offset);

/// Paints the shadow that `shape` casts: the shape in `color`, blurred by a Gaussian
/// of standard deviation `sigma` (approximated by three box blurs, as SVG and canvas
/// renderers do) and moved by `offset`. Nothing is painted for a sigma of 0 or less.
void drawDropShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, double sigma, QPointF offset);

} // namespace mazhou::render
