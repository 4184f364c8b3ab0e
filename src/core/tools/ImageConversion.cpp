#include "tools/ImageConversion.h"

#include "common/Format.h"
#include "common/ImageLoading.h"
#include "common/Paths.h"
#include "common/WhiteSpace.h"
#include "tools/Watermark.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::tools {

namespace {

constexpr double kMaxSideLimit = 10000;

QByteArray writerFormat(OutputFormat format)
{
    switch (format) {
    case OutputFormat::Jpeg: return "jpeg";
    case OutputFormat::Png: return "png";
    case OutputFormat::Webp: return "webp";
    }
    return "png";
}

Result<QByteArray> encodeImage(const QImage& canvas, OutputFormat format, double quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return fail(u"图片输出失败"_s);
    QImageWriter writer(&buffer, writerFormat(format));
    // PNG is lossless: its writer would read the quality as a compression level.
    if (format != OutputFormat::Png)
        writer.setQuality(int(roundHalfUp(clampSetting(quality, 1, 100))));
    const QImage pixels = format == OutputFormat::Jpeg ? canvas.convertToFormat(QImage::Format_RGB32)
                                                       : canvas.convertToFormat(QImage::Format_ARGB32);
    if (pixels.isNull() || !writer.write(pixels) || bytes.isEmpty())
        return fail(u"图片输出失败"_s);
    return bytes;
}

} // namespace

QSize outputSize(QSize source, double maxWidth, double maxHeight)
{
    const double limitWidth = clampSetting(maxWidth, 0, kMaxSideLimit);
    const double limitHeight = clampSetting(maxHeight, 0, kMaxSideLimit);
    double scale = 1;
    if (limitWidth > 0)
        scale = std::min(scale, limitWidth / source.width());
    if (limitHeight > 0)
        scale = std::min(scale, limitHeight / source.height());
    return {std::max(1, int(roundHalfUp(source.width() * scale))),
            std::max(1, int(roundHalfUp(source.height() * scale)))};
}

OutputFormat resolveOutputFormat(ImageFormatChoice choice, const QString& sourcePath)
{
    switch (choice) {
    case ImageFormatChoice::Jpeg: return OutputFormat::Jpeg;
    case ImageFormatChoice::Png: return OutputFormat::Png;
    case ImageFormatChoice::Webp: return OutputFormat::Webp;
    case ImageFormatChoice::Keep: break;
    }
    const QString extension = fileExtension(sourcePath);
    if (extension == u"jpg"_s || extension == u"jpeg"_s)
        return OutputFormat::Jpeg;
    if (extension == u"webp"_s)
        return OutputFormat::Webp;
    return OutputFormat::Png; // png, and bmp, gif and the rest, which are not written
}

QString outputFileName(const QString& stem, const QString& suffix, OutputFormat format)
{
    return stem + trimWhiteSpace(suffix) + u'.' + formatExtension(format);
}

Result<QImage> drawOutputCanvas(const QImage& source, QSize size, OutputFormat format, const WatermarkSettings& watermark)
{
    // The canvas: white under JPEG, transparent otherwise.
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return fail(u"无法创建图片画布"_s);
    canvas.fill(format == OutputFormat::Jpeg ? QColor(Qt::white) : QColor(Qt::transparent));

    // The picture, smoothly scaled, then the watermark over it.
    {
        const QImage scaled = size == source.size()
            ? source
            : source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (scaled.isNull())
            return fail(u"无法创建图片画布"_s);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), scaled);
    }
    drawWatermark(canvas, watermark);
    return canvas;
}

Result<ConvertedImage> convertImage(const host::ImageFileItem& item, const ImageToolSettings& settings)
{
    // 1. Decode (with the pixel limit and the photo's orientation).
    Result<QImage> decoded = loadImage(item.bytes);
    if (!decoded)
        return fail(decoded.error());
    const QImage& source = *decoded;
    if (source.width() <= 0 || source.height() <= 0)
        return fail(u"图片尺寸无效"_s);

    // 2. Size and format of the output.
    const QSize size = outputSize(source.size(), settings.maxWidth, settings.maxHeight);
    const OutputFormat format = resolveOutputFormat(settings.format, item.path);

    // 3. and 4. The canvas with the picture and the watermark.
    Result<QImage> canvas = drawOutputCanvas(source, size, format, settings.watermark);
    if (!canvas)
        return fail(canvas.error());

    // 5. Encode.
    Result<QByteArray> bytes = encodeImage(*canvas, format, settings.quality);
    if (!bytes)
        return fail(bytes.error());
    return ConvertedImage{outputFileName(item.filename, settings.suffix, format), std::move(*bytes),
                          size.width(), size.height(), format};
}

} // namespace mazhou::tools
