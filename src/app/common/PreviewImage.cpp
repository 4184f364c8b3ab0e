/*
 * Decodes bytes strictly as PNG into premultiplied ARGB32, handing a null image back before any
 * conversion.
 */
#include "app/common/PreviewImage.h"

namespace mazhou::app {

QImage previewImageFromPng(const QByteArray& png)
{
    const QImage image = QImage::fromData(png, "PNG");
    if (image.isNull() || image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace mazhou::app
