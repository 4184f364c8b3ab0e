/*
 * Paints scene items in list order through a QPainter, either the caller's or one on a new
 * transparent image. Fills use the painter's current transform, while pictures and texts put their
 * own in front of it.
 */
#include "render/vector/ScenePainter.h"

#include <QPainter>

namespace mazhou::render {

void paintScene(QPainter& painter, const VectorScene& scene)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QTransform base = painter.transform();
    for (const SceneItem& item : scene.items) {
        if (const auto* fill = std::get_if<SceneFill>(&item)) {
            painter.fillPath(fill->path, fill->color);
        } else if (const auto* image = std::get_if<SceneImage>(&item)) {
            // Qt applies the left factor first, so the item's transform acts before the caller's.
            painter.setTransform(image->transform * base);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, image->smooth);
            painter.drawImage(image->target, image->image);
            painter.setTransform(base);
        } else if (const auto* text = std::get_if<SceneText>(&item)) {
            painter.setTransform(text->transform * base);
            painter.setFont(text->font);
            painter.setPen(text->color);
            painter.drawText(text->origin, text->text);
            painter.setTransform(base);
        }
    }
    painter.restore();
}

QImage rasterizeScene(const VectorScene& scene, QSize pixels, double scale, QPointF offset)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // Creation fails for an empty size or when memory runs out.
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Translating before scaling keeps the offset in output pixels: with offset 10 and scale 2,
    // scene x = 5 lands at 20.
    painter.translate(offset);
    painter.scale(scale, scale);
    paintScene(painter, scene);
    painter.end();
    return image;
}

} // namespace mazhou::render
