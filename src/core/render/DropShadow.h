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

/// `mask`'s coverage (its alpha) in `color`, blurred as drawDropShadow blurs (not at all for
/// a sigma of 0 or less), as an ARGB32 premultiplied picture of the mask's size. Outside the
/// mask counts as uncovered, so the mask needs room for the blur's spread (3σ each side).
/// A null picture when there is nothing to paint or no memory for it.
QImage blurredCoverage(const QImage& mask, const QColor& color, double sigma);

/// Paints the shadow that `shape` casts: the shape in `color`, blurred by a Gaussian
/// of standard deviation `sigma` (approximated by three box blurs, as SVG and canvas
/// renderers do) and moved by `offset`. Nothing is painted for a sigma of 0 or less.
void drawDropShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, double sigma, QPointF offset);

} // namespace mazhou::render
