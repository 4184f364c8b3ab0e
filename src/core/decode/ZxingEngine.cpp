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

// A symbol as the reader found it, and how much its picture was shrunk (its corners times
// `scale` are in the picture given).
struct ReadSymbol {
    ZXing::Barcode barcode;
    int scale = 1;
};

// Above this many pixels the reader's one-byte-a-pixel copies add up: its binary picture, a
// closed copy for the matrix codes that gain from closing, and for PDF417 a turned copy and a
// copy turned upside down. Those families are then read in passes of their own, so their copies
// are never held together; smaller pictures keep one pass and the reader's own order.
constexpr qint64 kOnePassPixels = qint64(4096) * 3072;
// Above this many, PDF417 is sought in the picture halved (its copies cost 3.5 bytes a pixel):
// a PDF417 in a photo this large still has modules of several pixels there.
constexpr qint64 kFullSizePdf417Pixels = 50'000'000;

// The picture at half its size, each level the mean of a 2 × 2 block.
LuminanceImage halved(const LuminanceImage& image)
{
    LuminanceImage half;
    half.width = image.width / 2;
    half.height = image.height / 2;
    half.pixels.resize(std::size_t(half.width) * std::size_t(half.height));
    std::uint8_t* out = half.pixels.data();
    for (int y = 0; y < half.height; ++y) {
        const std::uint8_t* top = image.pixels.data() + std::size_t(2 * y) * std::size_t(image.width);
        const std::uint8_t* bottom = top + image.width;
        for (int x = 0; x < half.width; ++x)
            *out++ = std::uint8_t((top[2 * x] + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1] + 2) / 4);
    }
    return half;
}

std::vector<ReadSymbol> readBarcodes(const LuminanceImage& image, const ZXing::ReaderOptions& options)
{
    const auto read = [&options](const LuminanceImage& picture, std::vector<ZXing::BarcodeFormat> formats, int scale,
                                 std::vector<ReadSymbol>& found) {
        if (formats.empty() || picture.width < 1 || picture.height < 1)
            return;
        ZXing::ReaderOptions pass = options;
        pass.setFormats(ZXing::BarcodeFormats(std::move(formats)));
        const ZXing::ImageView view(picture.pixels.data(), picture.width, picture.height, ZXing::ImageFormat::Lum);
        for (ZXing::Barcode& barcode : ZXing::ReadBarcodes(view, pass))
            found.push_back({std::move(barcode), scale});
    };
    std::vector<ReadSymbol> found;
    const qint64 pixels = qint64(image.width) * image.height;
    if (pixels <= kOnePassPixels) {
        const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
        for (ZXing::Barcode& barcode : ZXing::ReadBarcodes(view, options))
            found.push_back({std::move(barcode), 1});
        return found;
    }
    std::vector<ZXing::BarcodeFormat> closing;
    std::vector<ZXing::BarcodeFormat> pdf417;
    std::vector<ZXing::BarcodeFormat> other;
    for (ZXing::BarcodeFormat format : ZXing::BarcodeFormats::list(options.formats())) {
        if (format & ZXing::BarcodeFormat::PDF417)
            pdf417.push_back(format);
        else if (format & ZXing::BarcodeFormat::QRCode || format & ZXing::BarcodeFormat::DataMatrix
                 || format & ZXing::BarcodeFormat::Aztec)
            closing.push_back(format);
        else
            other.push_back(format);
    }
    read(image, std::move(other), 1, found);
    read(image, std::move(closing), 1, found);
    if (pixels <= kFullSizePdf417Pixels)
        read(image, std::move(pdf417), 1, found);
    else if (!pdf417.empty())
        read(halved(image), std::move(pdf417), 2, found);
    return found;
}

} // namespace

Result<QList<DecodeResult>> readZxing(const LuminanceImage& image, DecodeTarget target, QList<ZxingSymbolArea>* areas,
                                      QList<DecodeResult>* unconfirmed)
{
    QList<DecodeResult> found;
    if (image.pixels.empty())
        return found;
    QList<LocatedSymbol> located;
    try {
        for (const ReadSymbol& symbol : readBarcodes(image, readerOptions(target))) {
            const ZXing::Barcode& barcode = symbol.barcode;
            if (!barcode.isValid())
                continue;
            const QString text = resultText(barcode);
            if (text.isEmpty())
                continue;
            const QString format = QString::fromUtf8(ZXing::Name(barcode.format()));
            QPolygon outline;
            for (const ZXing::PointI& corner : barcode.position())
                outline.append(QPoint(corner.x, corner.y) * symbol.scale);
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
