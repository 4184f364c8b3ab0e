#pragma once

#include "render/vector/VectorScene.h"

#include <QImage>
#include <QSize>

class QPainter;

namespace mazhou::render {

/// Paints every item of `scene` with `painter` in its current coordinates (one unit
/// is one canvas unit), anti-aliased: onto a raster image, a PDF page or any device.
void paintScene(QPainter& painter, const VectorScene& scene);

/// The scene rasterised onto a transparent `pixels` surface, scaled by `scale` and moved
/// by `offset` (output pixels). A null image when no surface can be made.
QImage rasterizeScene(const VectorScene& scene, QSize pixels, double scale = 1, QPointF offset = {});

} // namespace mazhou::render
