#include "tools/ImageConversion.h"

#include "common/Format.h"
#include "common/ImageLoading.h"
#include "common/Paths.h"
#include "common/WhiteSpace.h"
#include "tools/ImageEncoding.h"
#include "tools/Watermark.h"

#include <QBuffer>
#include <QPainter>
#include <functional>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::tools {

namespace {

constexpr double kMaxSideLimit = 10000;

bool isJpegFile(const QByteArray& bytes)
{
    return bytes.startsWith("\xff\xd8\xff");
}

int qualityOf(const ImageToolSettings& settings)
{
    return int(roundHalfUp(clampSetting(settings.quality, 1, 100)));
}

QSize scaledBy(QSize source, double scale)
{
    scale = std::min(scale, 1.0);
    return {std::max(1, int(roundHalfUp(source.width() * scale))),
            std::max(1, int(roundHalfUp(source.height() * scale)))};
}

/// Whether the file's header allows transparency: PNG with an alpha channel or a palette (which
/// may carry one), WebP with its alpha flag, GIF; JPEG and BMP never.
bool mayBeTransparent(const QByteArray& head)
{
    if (head.startsWith("\x89PNG\r\n\x1a\n") && head.size() > 25) {
        const int colourType = static_cast<quint8>(head[25]);
        return colourType == 3 || colourType == 4 || colourType == 6;
    }
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") {
        if (head.mid(12, 4) == "VP8X" && head.size() > 20)
            return (static_cast<quint8>(head[20]) & 0x10) != 0;
        return head.mid(12, 4) == "VP8L"; // lossless may hold alpha
    }
    return head.startsWith("GIF8");
}

/// Puts white under a picture with transparency, in place: JPEG has no transparency.
void flattenOnWhite(QImage& picture)
{
    if (!picture.hasAlphaChannel())
        return;
    {
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillRect(picture.rect(), Qt::white);
    }
    // Every pixel is opaque now, and an opaque premultiplied pixel is an RGB32 pixel.
    picture.reinterpretAsFormat(QImage::Format_RGB32);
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

QSize outputSize(QSize source, const ImageToolSettings& settings)
{
    switch (settings.resize) {
    case ResizeMode::Fit: return outputSize(source, settings.maxWidth, settings.maxHeight);
    case ResizeMode::Scale: {
        const double percent = std::isnan(settings.scalePercent) ? 100 : clampSetting(settings.scalePercent, 1, 100);
        return scaledBy(source, percent / 100);
    }
    case ResizeMode::LongEdge: {
        const double longEdge = clampSetting(settings.longEdge, 0, kMaxSideLimit);
        const int longer = std::max(source.width(), source.height());
        return longEdge > 0 && longer > 0 ? scaledBy(source, longEdge / longer) : source;
    }
    }
    return source;
}

namespace {

/// The plan of the picture `device` holds; `heldBytes` of its file sit in memory while it decodes.
Result<ImagePlan> planFrom(QIODevice& device, qint64 heldBytes, const QString& path, const ImageToolSettings& settings)
{
    const Result<QSize> source = peekImageSize(device);
    if (!source)
        return fail(source.error());
    ImagePlan plan;
    plan.source = *source;
    plan.output = outputSize(plan.source, settings);
    plan.format = resolveOutputFormat(settings.format, path);

    // Decoding holds the pixels as decoded (a JPEG decodes at a fraction of its size when the
    // output is much smaller) and the file when it was read whole; scaling, those pixels and the
    // output's; encoding, the output's pixels, the encoder's own planes (WebP: up to 2.5 bytes a
    // pixel) and the file made.
    constexpr qint64 kPixelBytes = 4;
    qint64 decodedPixels = qint64(plan.source.width()) * plan.source.height();
    if (isJpegFile(device.peek(3))) {
        int factor = 1;
        while (factor < 8 && plan.source.width() / (factor * 2) >= plan.output.width()
               && plan.source.height() / (factor * 2) >= plan.output.height())
            factor *= 2;
        decodedPixels /= qint64(factor) * factor;
    }
    const qint64 outputPixels = qint64(plan.output.width()) * plan.output.height();
    const qint64 decoding = heldBytes + decodedPixels * kPixelBytes;
    const qint64 scaling = outputPixels == decodedPixels ? 0 : (decodedPixels + outputPixels) * kPixelBytes;
    // WebP: Y, U and V planes (1.5 bytes a pixel); a picture that may be transparent adds its
    // alpha plane, which libwebp compresses losslessly with about ten bytes a pixel of its own.
    const qint64 encoderPlanes = plan.format != OutputFormat::Webp ? 0
                                 : mayBeTransparent(device.peek(64)) ? outputPixels * 12
                                                                     : outputPixels * 3 / 2;
    const qint64 encoding = outputPixels * kPixelBytes + encoderPlanes + outputPixels / 2;
    plan.memoryBytes = std::max({decoding, scaling, encoding});
    return plan;
}

} // namespace

Result<ImagePlan> planImage(const QByteArray& bytes, const QString& path, const ImageToolSettings& settings)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return planFrom(buffer, bytes.size(), path, settings);
}

Result<ImagePlan> planImageFile(QIODevice& file, const QString& path, const ImageToolSettings& settings)
{
    return planFrom(file, 0, path, settings);
}

namespace {

/// Converts the picture `device` holds; `letGo` frees whatever holds the file's bytes once
/// the picture is decoded.
Result<ConvertedImage> convertFrom(QIODevice& device, const std::function<void()>& letGo, qint64 heldBytes,
                                   const QString& stem, const QString& path, const ImageToolSettings& settings)
{
    // 1. The plan from the header, then the picture decoded no larger than the output needs
    // (with the pixel limit and the photo's orientation); the file is let go at once.
    const Result<ImagePlan> plan = planFrom(device, heldBytes, path, settings);
    if (!plan)
        return fail(plan.error());
    const bool jpeg = isJpegFile(device.peek(3));
    Result<QImage> decoded = loadImageCovering(device, plan->output);
    letGo();
    if (!decoded)
        return fail(decoded.error());
    QImage picture = std::move(*decoded);
    if (picture.width() <= 0 || picture.height() <= 0)
        return fail(u"图片尺寸无效"_s);
    // A reduced JPEG keeps the planned output; any other picture is sized from what it decoded to.
    const QSize size = picture.size() == plan->source || jpeg ? plan->output : outputSize(picture.size(), settings);

    // 2. Pixels the painter and the scaler work on directly, converted in place where Qt can.
    picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (picture.isNull())
        return fail(u"无法创建图片画布"_s);
    if (picture.size() != size) {
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (picture.isNull())
            return fail(u"无法创建图片画布"_s);
    }

    // 3. White under JPEG, then the watermark; PNG and WebP take unpremultiplied pixels.
    const OutputFormat format = plan->format;
    if (format == OutputFormat::Jpeg)
        flattenOnWhite(picture);
    drawWatermark(picture, settings.watermark);
    if (picture.hasAlphaChannel())
        picture.convertTo(QImage::Format_ARGB32);

    // 4. Encode, at the chosen quality or at the best one that meets the size target.
    PreparedPicture prepared(std::move(picture), format);
    ConvertedImage converted{outputFileName(stem, settings.suffix, format), {}, size.width(), size.height(), format,
                             std::nullopt, false};
    const double target = clampSetting(settings.targetKilobytes, 0, 1e9);
    if (target > 0 && format != OutputFormat::Png) {
        Result<SizedEncoding> sized = encodeWithin(prepared, qualityOf(settings), qint64(std::ceil(target * 1024)));
        if (!sized)
            return fail(sized.error());
        converted.bytes = std::move(sized->bytes);
        converted.quality = sized->quality;
        converted.overTarget = !sized->fits;
        return converted;
    }
    Result<QByteArray> encoded = prepared.encode(qualityOf(settings));
    if (!encoded)
        return fail(encoded.error());
    converted.bytes = std::move(*encoded);
    return converted;
}

} // namespace

Result<ConvertedImage> convertImage(host::ImageFileItem&& item, const ImageToolSettings& settings)
{
    QBuffer buffer;
    buffer.setData(std::move(item.bytes));
    item.bytes = QByteArray();
    buffer.open(QIODevice::ReadOnly);
    const qint64 size = buffer.size();
    return convertFrom(buffer, [&buffer] { buffer.close(); buffer.setData(QByteArray()); }, size, item.filename,
                       item.path, settings);
}

Result<ConvertedImage> convertImage(const host::ImageFileItem& item, const ImageToolSettings& settings)
{
    return convertImage(host::ImageFileItem(item), settings);
}

Result<ConvertedImage> convertImageFile(QIODevice& file, const QString& stem, const QString& path,
                                        const ImageToolSettings& settings)
{
    return convertFrom(file, [&file] { file.close(); }, 0, stem, path, settings);
}

} // namespace mazhou::tools
