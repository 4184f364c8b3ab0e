/*
 * Draws the output at full size first and only then scales it to the box. Loading is separate, so
 * one decoded picture can serve repeated previews.
 */
#include "tools/WatermarkPreview.h"

#include "common/ImageLoading.h"
#include "host/ImageFileCommands.h"
#include "tools/ImageConversion.h"

using namespace Qt::StringLiterals;

namespace mazhou::tools {

Result<QImage> loadPreviewPicture(const QString& path)
{
    const Result<host::ImageFileItem> item = host::readImageFileItem(path);
    if (!item)
        return fail(item.error());
    return loadImage(item->bytes);
}

Result<QImage> watermarkPreview(const QImage& picture, const QString& sourcePath, const ImageToolSettings& settings,
                                QSize box)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return fail(u"图片尺寸无效"_s);
    // The output exactly as the run draws it, so the watermark's size and place are true to it.
    const QSize size = outputSize(picture.size(), settings);
    Result<QImage> canvas =
        drawOutputCanvas(picture, size, resolveOutputFormat(settings.format, sourcePath), settings.watermark);
    // A failed canvas passes its error on; an empty box leaves the output at full size.
    if (!canvas || box.isEmpty() || size == box)
        return canvas;
    // A 4000 × 3000 output in an 800 × 800 box becomes 800 × 600.
    return canvas->scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace mazhou::tools
