#pragma once

#include "common/Result.h"
#include "render/vector/VectorScene.h"

#include <QString>

namespace mazhou::render {

/// A stored picture (an image data URL) as a scene picture drawn into `target`: the
/// decoded picture for painting, and its own bytes to embed when they are PNG, or JPEG
/// that needs no turning (other pictures are embedded as PNG).
/// Fails with "图片加载失败" as loadDataUrlImage.
Result<SceneImage> embeddedPicture(const QString& dataUrl, const QRectF& target);

/// The same with the picture already decoded (`picture`) and drawn at its own size.
Result<SceneImage> embeddedPicture(const QString& dataUrl, const QImage& picture);

} // namespace mazhou::render
