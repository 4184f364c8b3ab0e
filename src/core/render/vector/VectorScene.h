#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <variant>
#include <vector>

namespace mazhou::render {

/// An area filled in one colour (opacity included).
struct SceneFill {
    QPainterPath path;
    QColor color;
};

/// A picture drawn into `target` (stretched to it), then placed by `transform`.
struct SceneImage {
    QRectF target;
    QImage image;           // what is painted
    QByteArray encoded;     // the picture's own PNG or JPEG bytes to embed; empty: PNG of `image`
    QByteArray mediaType;   // of `encoded`: "image/png" or "image/jpeg"
    bool smooth = true;     // false: nearest neighbour (crisp pixels)
    QTransform transform;
};

/// A run of text: baseline starting at `origin`, then placed by `transform`.
struct SceneText {
    QString text;
    QFont font;             // pixel size set
    QPointF origin;
    QColor color;
    QTransform transform;
};

using SceneItem = std::variant<SceneFill, SceneImage, SceneText>;

/// A symbol as resolution-free drawing: the same picture the PNG renderer paints, in
/// the PNG's pixel units, items painted in order, source over, from a transparent canvas.
/// `moduleWidth` and `moduleOrigin` tell where the symbol's module grid lies, so that
/// printing can put module edges on whole printer dots.
struct VectorScene {
    QSizeF size;                  // the canvas, PNG pixels
    double moduleWidth = 1;       // canvas units per module (the X-dimension)
    QPointF moduleOrigin;         // a corner of the module grid
    std::vector<SceneItem> items;

    void fill(QPainterPath path, const QColor& color);
    void fillRect(const QRectF& rect, const QColor& color);
};

/// The scene moved by `transform` onto a canvas of `size`: paths and the module grid are
/// mapped, pictures and texts take the transform; the module width scales with it.
VectorScene transformedScene(const VectorScene& scene, const QTransform& transform, QSizeF size);

/// Appends every item of `part` to `scene`, mapped by `transform`.
void appendScene(VectorScene& scene, const VectorScene& part, const QTransform& transform);

/// `picture` drawn into `drawRect` and cut to `clip`, baked into a picture of its own (the
/// clip's bounds, `pixelsPerUnit` picture pixels per canvas unit, at most 4096 a side) so
/// that every viewer shows the cut, including those without clip paths.
SceneImage clippedPicture(const QImage& picture, const QRectF& drawRect, const QPainterPath& clip,
                          double pixelsPerUnit);

} // namespace mazhou::render
