/*
 * Paints made-up logos and photos as data URLs for render configs, and reads rendered codes back
 * with ZXing. Both decodeQr overloads end in readOnce, first at full size and then at half size.
 * Where zxingCannotLocate says the eyes will not be found, the caller runs repaintStandardFinders
 * on the image before decoding. That step works out the symbol's place afresh, so it needs the
 * same config and text the image was rendered with.
 */
#include "RenderTestImages.h"

#include "common/Format.h"
#include "render/BackgroundComposition.h"
#include "render/DataUrl.h"
#include "render/DrawingPrimitives.h"
#include "render/ModuleGrid.h"
#include "render/QrEncoder.h"
#include "render/QrShapes.h"
#include "render/PngEncoding.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <ZXing/ReadBarcode.h>

namespace mazhou::test {

QString logoDataUrl(int width, int height)
{
    // A new QImage has undefined pixels; the opaque gradient fills the whole rectangle, so none of
    // them reach the PNG.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(0xff, 0x6a, 0x00));
    gradient.setColorAt(1, QColor(0xee, 0x09, 0x79));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(QColor(0x20, 0x20, 0x40), std::min(width, height) / 10.0));
    painter.drawEllipse(QRectF(width * 0.25, height * 0.25, width * 0.5, height * 0.5));
    painter.end();
    return render::pngDataUrl(render::encodePng(image));
}

QString backgroundDataUrl(int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(0x6d, 0xd5, 0xed));
    gradient.setColorAt(1, QColor(0x21, 0x53, 0x90));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(QColor(255, 255, 255, 90), width / 40.0));
    // Each stripe runs down at 45 degrees and ends `height` pixels further right, so the first
    // must start at -height to cover the bottom left corner. At 900 × 700 they start at -700 and
    // lie 75 apart. Below a width of 12 the division gives 0, and the minimum of 1 keeps the loop
    // moving.
    for (int x = -height; x < width; x += std::max(1, width / 12))
        painter.drawLine(x, 0, x + height, height);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    // Pass JPEG or PNG, in either case: any name but jpeg is labelled png.
    const QString type = QString::fromLatin1(format).toLower() == u"jpeg" ? QStringLiteral("jpeg") : QStringLiteral("png");
    return QStringLiteral("data:image/") + type + QStringLiteral(";base64,") + QString::fromLatin1(bytes.toBase64());
}

namespace {

std::optional<std::string> readOnce(const QImage& image)
{
    // Transparent pixels would turn black in the grey conversion, and a clear quiet zone would
    // then look dark; on white they read as light.
    QImage onWhite(image.size(), QImage::Format_ARGB32_Premultiplied);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, image);
    painter.end();
    const QImage grey = onWhite.convertToFormat(QImage::Format_Grayscale8);
    ZXing::ReaderOptions hints;
    hints.setTextMode(ZXing::TextMode::Plain);  // the text as encoded, as the program reads it
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    // The view only points into the grey image, which must outlive the read. QImage pads its rows
    // to four bytes, so a 333 pixel row takes 336 and the row stride has to be passed.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    const ZXing::Barcode result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return result.text();
}

} // namespace

std::optional<std::string> decodeQr(const QImage& image)
{
    if (std::optional<std::string> text = readOnce(image))
        return text;
    // ZXing 1.4 samples large, finely drawn modules less reliably than a camera-sized
    // picture: try once more at half size, smoothed, as a photo of the print would be.
    return readOnce(image.scaled(image.size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

std::optional<std::string> decodeQr(const QByteArray& png)
{
    const QImage image = QImage::fromData(png, "PNG");
    if (image.isNull())
        return std::nullopt;
    return decodeQr(image);
}

bool zxingCannotLocate(const QString& eyeStyle, int version)
{
    // ZXing 3 no longer takes a ring of round modules for a finder at any size (the program's
    // own decoder reads these through its QR detector).
    if (eyeStyle == u"star"_qs || eyeStyle == u"pixel"_qs || eyeStyle == u"arch"_qs || eyeStyle == u"round-ring"_qs)
        return true;
    return version >= 20 && eyeStyle == u"circle"_qs;
}

void repaintStandardFinders(QImage& image, const config::GeneratorConfig& config, const QString& content)
{
    using namespace render;
    // The content must be one that encodes, as it does once it has been rendered; the result is
    // used without a check.
    const QrSymbol symbol = *encodeQrSymbol(content, qrEccFromText(config.qrEcc));
    const int margin = static_cast<int>(roundHalfUp(config.margin));
    const int n = symbol.size;
    const ModuleGrid grid = computeModuleGrid(config.size, n + 2 * margin);
    // Where the symbol image lies in `image`, and its scale.
    QRectF placed(0, 0, roundHalfUp(config.size), roundHalfUp(config.size));
    // On a picture the symbol does not start at the image's corner: it sits inside the card, past
    // the card's padding on both axes.
    if (!config.qrBackgroundDataUrl.isEmpty()) {
        const BackgroundBlock block = computeBackgroundBlock(config, image.width(), image.height());
        const QPointF corner = placeBackgroundBlock(config, image.width(), image.height(), block.blockSize,
                                                    block.outerPadding);
        placed = QRectF(corner.x() + block.cardPadding, corner.y() + block.cardPadding, block.qrSize, block.qrSize);
    }
    // Grid positions are in pixels of the symbol at its configured size. If 420 is drawn at 210, k
    // is 0.5, and an edge at 30 lands 15 past the placed corner.
    const double k = placed.width() / roundHalfUp(config.size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor dark = colorWithOpacity(config.foregroundColor, config.foregroundOpacity);
    const QColor light = colorWithOpacity(config.qrLightColor, config.qrLightOpacity);
    // A finder is 7 modules wide, so in a 21 module symbol the far ones start at module 14; the
    // margin is added because the grid counts it too.
    for (const QPoint corner : {QPoint(0, 0), QPoint(n - 7, 0), QPoint(0, n - 7)}) {
        const QRect block = gridBlock(grid, margin + corner.x(), margin + corner.y(), 7, 7);
        drawEye(painter, EyeStyle::Square,
                QRectF(placed.x() + block.x() * k, placed.y() + block.y() * k, block.width() * k, block.height() * k),
                dark, light, 7);
    }
}

} // namespace mazhou::test
