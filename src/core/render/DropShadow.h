#pragma once

#include <QColor>
#include <QPainterPath>

class QPainter;

namespace mazhou::render {

/// Paints the shadow that `shape` casts: the shape in `color`, blurred by a Gaussian
/// of standard deviation `sigma` (approximated by three box blurs, as SVG and canvas
/// renderers do) and moved by `offset`. Nothing is painted for a sigma of 0 or less.
void drawDropShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, double sigma, QPointF offset);

} // namespace mazhou::render
