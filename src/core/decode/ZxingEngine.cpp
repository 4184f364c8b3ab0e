#include "decode/ZxingEngine.h"

#include "decode/DecodeRules.h"
#include "decode/QrText.h"

#include <ZXing/ReadBarcode.h>
#include <exception>

using namespace Qt::StringLiterals;

namespace mazhou::decode {

namespace {

constexpr ZXing::BarcodeFormats kDataBarFamily = ZXing::BarcodeFormat::DataBar | ZXing::BarcodeFormat::DataBarExpanded;

ZXing::BarcodeFormats targetFormats(DecodeTarget target)
{
    switch (target) {
    case DecodeTarget::QrCode: return ZXing::BarcodeFormat::MatrixCodes;
    case DecodeTarget::Barcode: return ZXing::BarcodeFormat::LinearCodes;
    case DecodeTarget::All: break;
    }
    return ZXing::BarcodeFormat::Any;
}

ZXing::BarcodeFormats passFormats(ZxingPass pass, DecodeTarget target)
{
    const ZXing::BarcodeFormats formats = targetFormats(target);
    if (pass == ZxingPass::DataBar)
        return formats & kDataBarFamily;
    ZXing::BarcodeFormats rest;
    for (ZXing::BarcodeFormat format : formats) {
        if (!kDataBarFamily.testFlag(format))
            rest |= format;
    }
    return rest;
}

// The reader options of the program, as far as ZXing-C++ 1.4 has them (README, "Decoding").
ZXing::DecodeHints readerOptions(ZXing::BarcodeFormats formats, bool singleSymbol)
{
    ZXing::DecodeHints hints;
    hints.setFormats(formats)
        .setTryHarder(true)
        .setTryRotate(true)
        .setTryDownscale(true)
        .setBinarizer(ZXing::Binarizer::LocalAverage)
        .setIsPure(false)
        .setDownscaleFactor(3)
        .setDownscaleThreshold(500)
        .setMinLineCount(2)
        // 1.4 reads 0 as "stop after the first image layer"; 255 is its "every symbol".
        .setMaxNumberOfSymbols(singleSymbol ? 1 : 255)
        .setValidateCode39CheckSum(false)
        .setValidateITFCheckSum(false)
        .setReturnCodabarStartEnd(true)
        .setReturnErrors(false)
        .setEanAddOnSymbol(ZXing::EanAddOnSymbol::Ignore)
        .setCharacterSet({})
        .setTryCode39ExtendedMode(true);
    return hints;
}

// 1.4 leaves the text empty when it guesses a character set it cannot convert (GBK data);
// the bytes are then read with the program's own guess.
QString resultText(const ZXing::Result& result)
{
    const std::string text = result.text();
    if (!text.empty())
        return QString::fromStdString(text);
    const ZXing::ByteArray& bytes = result.bytes();
    if (bytes.empty() || result.hasECI())
        return {};
    return qrTextFromBytes(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

} // namespace

bool zxingPassApplies(ZxingPass pass, DecodeTarget target)
{
    return !passFormats(pass, target).empty();
}

Result<QList<DecodeResult>> readZxingPass(const LuminanceImage& image, DecodeTarget target, ZxingPassOptions options)
{
    QList<DecodeResult> found;
    const ZXing::BarcodeFormats formats = passFormats(options.pass, target);
    if (formats.empty() || image.pixels.empty())
        return found;

    const LuminanceImage negative = options.inverted ? image.inverted() : LuminanceImage{};
    const LuminanceImage& source = options.inverted ? negative : image;
    const ZXing::ImageView view(source.pixels.data(), source.width, source.height, ZXing::ImageFormat::Lum);
    try {
        for (const ZXing::Result& result : ZXing::ReadBarcodes(view, readerOptions(formats, options.singleSymbol || options.pass == ZxingPass::DataBar))) {
            if (!result.isValid())
                continue;
            const QString text = resultText(result);
            if (text.isEmpty())
                continue;
            found.append({text, symbolTypeName(QString::fromLatin1(ZXing::ToString(result.format())),
                                               QString::fromStdString(result.symbologyIdentifier()))});
        }
    } catch (const std::exception& error) {
        return fail(u"条码识别出错："_s + QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return fail(u"条码识别出错"_s);
    }
    return found;
}

Result<QList<DecodeResult>> decodeWithZxing(const QByteArray& bytes, DecodeTarget target)
{
    const Result<QImage> rgb = loadDecodeImage(bytes);
    if (!rgb)
        return fail(rgb.error());
    const LuminanceImage image = LuminanceImage::fromRgb(*rgb);

    QList<DecodeResult> found;
    for (bool inverted : {false, true}) {
        for (ZxingPass pass : {ZxingPass::Main, ZxingPass::DataBar}) {
            Result<QList<DecodeResult>> read = readZxingPass(image, target, {pass, inverted, false});
            if (!read)
                return fail(read.error());
            found += *read;
        }
        if (!found.isEmpty())
            return found;
    }
    return fail(notFoundText(target));
}

} // namespace mazhou::decode
