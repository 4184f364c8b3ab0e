/*
 * Reads rendered symbols back with two independent readers, ZXing in the same process and zbarimg
 * as a separate program, so that barcode tests do not rely on a single decoder. Both readers first
 * paint the image onto white. The small helpers supply settings, catalog entries, sample files and
 * a pixel test.
 */
#include "BarcodeTestSupport.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ZXing/ReadBarcode.h>

namespace mazhou::test {

std::optional<std::string> readWithZxing(const QImage& image, bool pure)
{
    // Without a white ground, transparent pixels could turn black when the alpha channel is
    // dropped, and the quiet zone would be lost.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    const QImage gray = flat.convertToFormat(QImage::Format_Grayscale8);

    // The view only points into the pixels, so gray must outlive the read. Qt pads each line to a
    // multiple of four bytes (101 pixels take 104), hence the explicit line length.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::ReaderOptions hints;
    hints.setTextMode(ZXing::TextMode::Plain);  // the text as encoded, as the program reads it
    hints.setTryHarder(true).setTryRotate(true).setIsPure(pure).setMaxNumberOfSymbols(1);
    hints.setCharacterSet("UTF-8");
    const ZXing::Barcode result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    // ZXing 3 gives UPC-E's content as its 13-digit EAN-13 form (ISO/IEC 15420); the printed
    // 8 digits are kept beside it.
    if (result.format() == ZXing::BarcodeFormat::UPCE)
        return result.extra("UPCE");
    return result.text();
}

std::optional<std::string> readWithZbar(const QImage& image)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("symbol.png"));
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    if (!flat.save(path)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return std::nullopt;
    }
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("-Supca.enable=1"),
                                           QStringLiteral("-Supce.enable=1"), QStringLiteral("-Sisbn13.enable=1"), path});
    if (!zbar.waitForStarted(10000)) {
        ADD_FAILURE() << "zbarimg is missing: scripts/setup installs zbar-tools";
        return std::nullopt;
    }
    zbar.waitForFinished(30000);
    const QByteArray out = zbar.readAllStandardOutput();
    // With -q the program prints only what it decoded, so empty output means nothing was read.
    if (out.isEmpty())
        return std::nullopt;
    return out.split('\n').first().toStdString();
}

config::GeneratorConfig configFor(const QString& id)
{
    config::GeneratorConfig config;
    config.selectedSymbologyId = id;
    return config;
}

const render::SymbologyDef& barcodeEntry(const QString& id)
{
    return render::findSymbology(id);
}

void keepSample(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("MAZHOU_BARCODE_SAMPLES");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(folder + u'/' + name + QStringLiteral(".png"));
}

bool isDark(const QImage& image, int x, int y)
{
    const QColor colour = image.pixelColor(x, y);
    const double alpha = colour.alphaF();
    // Mixes the pixel with white by its alpha: black at alpha 0.6 gives 0.4 and is dark, while
    // fully transparent black gives 1.0 and is not.
    const double lightness = alpha * colour.lightnessF() + (1 - alpha) * 1.0;
    return lightness < 0.5;
}

} // namespace mazhou::test
