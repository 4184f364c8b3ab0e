/*
 * Converts between picture bytes and the data URL text that stores them. Reading goes from text to
 * bytes to decoded image, and a failure at either step is passed on.
 */
#include "render/DataUrl.h"

#include "common/ImageLoading.h"

using namespace Qt::StringLiterals;

namespace mazhou::render {

QString pngDataUrl(const QByteArray& png)
{
    return u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64());
}

Result<QByteArray> dataUrlBytes(const QString& dataUrl)
{
    const QString loadFailed = u"图片加载失败"_s;
    const qsizetype comma = dataUrl.indexOf(u',');
    // The missing comma is ruled out first, because `left(comma)` needs a valid position.
    if (comma < 0 || !dataUrl.startsWith(u"data:"_s, Qt::CaseInsensitive)
        || !QStringView(dataUrl).left(comma).endsWith(u";base64"_s, Qt::CaseInsensitive))
        return fail(loadFailed);
    const QByteArray encoded = QStringView(dataUrl).mid(comma + 1).toLatin1();
    // Qt's default would skip invalid characters and return damaged bytes; this option reports
    // them as an error.
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return fail(loadFailed);
    return std::move(decoded.decoded);
}

Result<QImage> loadDataUrlImage(const QString& dataUrl)
{
    const Result<QByteArray> bytes = dataUrlBytes(dataUrl);
    if (!bytes)
        return fail(bytes.error());
    return loadImage(*bytes);
}

} // namespace mazhou::render
