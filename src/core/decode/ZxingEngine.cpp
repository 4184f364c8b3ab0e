#include "decode/ZxingEngine.h"

#include "decode/DecodeRules.h"
#include "decode/PhantomSymbols.h"
#include "decode/QrText.h"

#include <ZXing/ReadBarcode.h>
#include <ZXing/Version.h>
#include <exception>

// Debian's libzxing-dev (1.4) must never stand in for the reader built from its archive.
static_assert(ZXING_VERSION_MAJOR == 3 && ZXING_VERSION_MINOR >= 1, "ZXing-C++ 3.1 or later is required");
#ifndef ZXING_EXPERIMENTAL_API
#error "ZXing-C++ must be built with ZXING_EXPERIMENTAL_API (tryDenoise)"
#endif

using namespace Qt::StringLiterals;

namespace mazhou::decode {

namespace {

ZXing::BarcodeFormats targetFormats(DecodeTarget target)
{
    switch (target) {
    case DecodeTarget::QrCode: return ZXing::BarcodeFormat::AllMatrix;
    case DecodeTarget::Barcode: return ZXing::BarcodeFormat::AllLinear;
    case DecodeTarget::All: break;
    }
    return ZXing::BarcodeFormat::All;
}

// The reader options of the program, the same for every call.
ZXing::ReaderOptions readerOptions(DecodeTarget target)
{
    ZXing::ReaderOptions options;
    options.setFormats(targetFormats(target))
        .setTryHarder(true)
        .setTryRotate(true)
        .setTryInvert(true)
        .setTryDownscale(true)
        .setTryDenoise(true)
        .setMaxNumberOfSymbols(0)  // 0: every symbol in the image
        .setTextMode(ZXing::TextMode::Plain)
        .setBinarizer(ZXing::Binarizer::LocalAverage)
        .setIsPure(false)
        .setDownscaleFactor(3)
        .setDownscaleThreshold(500)
        .setMinLineCount(2)
        .setValidateOptionalChecksum(false)
        .setReturnErrors(false)
        .setEanAddOnSymbol(ZXing::EanAddOnSymbol::Ignore)
        .setCharacterSet(ZXing::CharacterSet::Unknown);
    // tryCode39ExtendedMode: always on in 3.x (its setter is a deprecated no-op).
    return options;
}

// With an ECI the symbol names its character set and ZXing's text is right; without one,
// ZXing guesses between Shift_JIS and Latin-1 only, so the program decides from the bytes.
QString resultText(const ZXing::Barcode& barcode)
{
    // UPC-E comes as its 13-digit EAN-13 form; the 8 digits printed under it are what was asked.
    if (barcode.format() == ZXing::BarcodeFormat::UPCE && !barcode.extra(ZXing::BarcodeExtra::UPCE).empty())
        return QString::fromStdString(barcode.extra(ZXing::BarcodeExtra::UPCE));
    const std::vector<std::uint8_t>& bytes = barcode.bytes();
    if (barcode.hasECI() || bytes.empty())
        return QString::fromStdString(barcode.text());
    return qrTextFromBytes(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

} // namespace

Result<QList<DecodeResult>> readZxing(const LuminanceImage& image, DecodeTarget target, QList<ZxingSymbolArea>* areas,
                                      QList<DecodeResult>* unconfirmed)
{
    QList<DecodeResult> found;
    if (image.pixels.empty())
        return found;
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    QList<LocatedSymbol> located;
    try {
        for (const ZXing::Barcode& barcode : ZXing::ReadBarcodes(view, readerOptions(target))) {
            if (!barcode.isValid())
                continue;
            const QString text = resultText(barcode);
            if (text.isEmpty())
                continue;
            const QString format = QString::fromUtf8(ZXing::Name(barcode.format()));
            QPolygon outline;
            for (const ZXing::PointI& corner : barcode.position())
                outline.append(QPoint(corner.x, corner.y));
            located.append({{text, symbolTypeName(format, QString::fromStdString(barcode.symbologyIdentifier()))},
                            outline, barcode.format() <= ZXing::BarcodeFormat::AllLinear});
        }
    } catch (const std::exception& error) {
        return fail(u"条码识别出错："_s + QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return fail(u"条码识别出错"_s);
    }

    const QList<SymbolVerdict> verdicts = judgeSymbols(located);
    for (qsizetype i = 0; i < located.size(); ++i) {
        const SymbolVerdict verdict = verdicts[i];
        if (verdict == SymbolVerdict::Drop || (verdict == SymbolVerdict::NeedsSecond && !unconfirmed))
            continue;
        (verdict == SymbolVerdict::Keep ? found : *unconfirmed).append(located[i].symbol);
        if (areas)
            areas->append({located[i].outline, located[i].linear});
    }
    return found;
}

Result<QList<DecodeResult>> decodeWithZxing(const QByteArray& bytes, DecodeTarget target)
{
    const Result<QImage> rgb = loadDecodeImage(bytes);
    if (!rgb)
        return fail(rgb.error());
    Result<QList<DecodeResult>> read = readZxing(LuminanceImage::fromRgb(*rgb), target);
    if (!read)
        return fail(read.error());
    if (read->isEmpty())
        return fail(notFoundText(target));
    return read;
}

} // namespace mazhou::decode
