#pragma once

#include "common/Result.h"

#include <QImage>

namespace mazhou::render {

/// Scales a two-dimensional symbol so that its longer side is exactly the target:
/// `clampSetting(round(target), 64, 2400)` pixels, the other side by the same factor
/// (at least 1 pixel), nearest neighbour (nearestSourcePixel) so that modules stay crisp. An image whose
/// longer side is already the target comes back unchanged.
/// Message: "无法调整码图尺寸" when there is no surface to draw on.
Result<QImage> resizeMatrixImage(const QImage& image, double target);

/// The size resizeMatrixImage gives `image`: its own when its longer side is the target.
/// Message: "无法调整码图尺寸" for a null image.
Result<QSize> resizedMatrixSize(const QImage& image, double target);

/// As resizeMatrixImage, with smooth (area-weighted) resampling: for symbols of round dots
/// drawn larger than the target, whose edges nearest neighbour would leave jagged.
Result<QImage> resizeMatrixImageSmooth(const QImage& image, double target);

} // namespace mazhou::render
