#include "common/ImageLoading.h"

#include <QBuffer>
#include <QImageReader>

using namespace Qt::StringLiterals;

namespace mazhou {

Result<QImage> loadImage(const QByteArray& bytes)
{
    const QString failed = u"图片加载失败"_s;
    if (bytes.isEmpty())
        return fail(failed);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    // Qt's own limit, in MiB, stops codecs that allocate before announcing a size.
    reader.setAllocationLimit(static_cast<int>(kMaxImagePixels * 4 / (1024 * 1024)) + 1);

    const QSize announced = reader.size();
    if (announced.isValid() && qint64(announced.width()) * announced.height() > kMaxImagePixels)
        return fail(failed);

    QImage image;
    if (!reader.read(&image) || image.isNull() || image.width() < 1 || image.height() < 1)
        return fail(failed);
    return image;
}

} // namespace mazhou
