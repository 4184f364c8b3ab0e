/*
 * Builds a scene picture from an image data URL: the decoded image for painting and, where
 * allowed, the original bytes for embedding. The overload with a target decodes the URL, calls the
 * one with a picture, then replaces the natural-size target.
 */
#include "render/vector/EmbeddedPicture.h"

#include "render/DataUrl.h"

#include <QBuffer>
#include <QImageReader>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

// The picture's own bytes and type when every viewer shows them as we do.
void keepOwnBytes(SceneImage& image, const QString& dataUrl)
{
    // On failure the encoded bytes and media type stay unset, and the decoded image is still
    // returned.
    const Result<QByteArray> bytes = dataUrlBytes(dataUrl);
    if (!bytes)
        return;
    QBuffer buffer;
    buffer.setData(*bytes);
    QImageReader reader(&buffer);
    // The format is detected from the bytes, so a type declared in the URL does not decide it.
    const QByteArray format = reader.format();
    if (format == "png") {
        image.encoded = *bytes;
        image.mediaType = "image/png";
    } else if (format == "jpeg" && reader.transformation() == QImageIOHandler::TransformationNone) {
        image.encoded = *bytes;
        image.mediaType = "image/jpeg";
    }
}

} // namespace

Result<SceneImage> embeddedPicture(const QString& dataUrl, const QImage& picture)
{
    SceneImage image;
    image.target = QRectF(QPointF(0, 0), QSizeF(picture.size()));
    image.image = picture;
    keepOwnBytes(image, dataUrl);
    return image;
}

Result<SceneImage> embeddedPicture(const QString& dataUrl, const QRectF& target)
{
    Result<QImage> picture = loadDataUrlImage(dataUrl);
    if (!picture)
        return fail(picture.error());
    Result<SceneImage> image = embeddedPicture(dataUrl, *picture);
    image->target = target;
    return image;
}

} // namespace mazhou::render
