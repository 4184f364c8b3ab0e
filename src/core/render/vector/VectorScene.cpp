/*
 * Builds scenes and copies them through transforms. Fills have their path points mapped at once,
 * while pictures and texts only collect the transform for whoever draws them. transformedScene
 * sets up the canvas and module grid and leaves the items to appendScene, which leaves the
 * target's own size and grid alone.
 */
#include "render/vector/VectorScene.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace mazhou::render {

namespace {

SceneItem mapped(const SceneItem& item, const QTransform& transform)
{
    return std::visit(
        [&transform](const auto& value) -> SceneItem {
            auto copy = value;
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, SceneFill>)
                copy.path = transform.map(value.path);
            else
                copy.transform = value.transform * transform;
            return copy;
        },
        item);
}

} // namespace

void VectorScene::fill(QPainterPath path, const QColor& color)
{
    // Invisible fills are dropped here, so they add no item to the scene.
    if (color.alpha() == 0 || path.isEmpty())
        return;
    items.emplace_back(SceneFill{std::move(path), color});
}

void VectorScene::fillRect(const QRectF& rect, const QColor& color)
{
    QPainterPath path;
    path.addRect(rect);
    fill(std::move(path), color);
}

VectorScene transformedScene(const VectorScene& scene, const QTransform& transform, QSizeF size)
{
    VectorScene result;
    result.size = size;
    // Measuring a mapped line one module long leaves out the translation and copes with rotation:
    // width 4 under a scale of 2 and a quarter turn still gives 8.
    const QLineF unit = transform.map(QLineF(0, 0, scene.moduleWidth, 0));
    result.moduleWidth = unit.length();
    result.moduleOrigin = transform.map(scene.moduleOrigin);
    appendScene(result, scene, transform);
    return result;
}

void appendScene(VectorScene& scene, const VectorScene& part, const QTransform& transform)
{
    scene.items.reserve(scene.items.size() + part.items.size());
    for (const SceneItem& item : part.items)
        scene.items.push_back(mapped(item, transform));
}

SceneImage clippedPicture(const QImage& picture, const QRectF& drawRect, const QPainterPath& clip,
                          double pixelsPerUnit)
{
    const QRectF bounds = clip.boundingRect();
    const double longer = std::max(bounds.width(), bounds.height());
    // Bounds of 2048 x 512 at 4 pixels per unit are held to 4096 / 2048 = 2, giving 4096 x 1024
    // pixels.
    const double scale = longer > 0 ? std::min(pixelsPerUnit, 4096 / longer) : pixelsPerUnit;
    const QSize pixels(std::max(1, int(std::ceil(bounds.width() * scale))),
                       std::max(1, int(std::ceil(bounds.height() * scale))));
    QImage baked(pixels, QImage::Format_ARGB32_Premultiplied);
    baked.fill(Qt::transparent);
    {
        QPainter painter(&baked);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Uses the rounded-up pixel size rather than scale, so the clip's bounds fill the whole
        // surface: 10.2 units on 11 pixels are drawn at 11 / 10.2.
        painter.scale(pixels.width() / bounds.width(), pixels.height() / bounds.height());
        painter.translate(-bounds.topLeft());
        // Set after the scale and translation, so the clip is read in canvas units like drawRect.
        painter.setClipPath(clip);
        painter.drawImage(drawRect, picture);
    }
    SceneImage image;
    image.target = bounds;
    image.image = std::move(baked);
    return image;
}

} // namespace mazhou::render
