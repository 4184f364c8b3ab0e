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
    // A PNG (what the program writes) goes straight to its codec; anything else is
    // recognised by its content, whatever its name says.
    const bool png = bytes.startsWith("\x89PNG\r\n\x1a\n");
    QImageReader reader(&buffer, png ? QByteArrayLiteral("png") : QByteArray());
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(!png);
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
