#include "batch/CodeVerification.h"

#include "batch/PaletteGrey.h"

#include "common/ImageLoading.h"
#include "decode/DecodeImageInput.h"
#include "decode/EngineModule.h"
#include "decode/PhantomSymbols.h"
#include "decode/QrText.h"
#include "decode/WeChatEngine.h"

#include <ZXing/ReadBarcode.h>

#include <QRegularExpression>
#include <array>
#include <exception>
#include <string_view>
#include <optional>

using namespace Qt::StringLiterals;

namespace mazhou::batch {

namespace {

/// A shorter Interleaved 2 of 5 is what misreads of other symbols look like.
constexpr QStringView kShortItfText = u"校验失败：交叉二五码少于 6 位数字时，扫码器（和本程序的识别）会当作误读而忽略，请用至少 6 位的偶数位数字";

// The reader's name of the symbology a catalog entry draws; empty where it has none.
const char* readerFormatName(const QString& id)
{
    static const std::pair<const char*, const char*> names[] = {
        {"qrcode", "QRCode"},         {"gs1qrcode", "QRCode"},         {"microqrcode", "MicroQRCode"},
        {"datamatrix", "DataMatrix"}, {"gs1datamatrix", "DataMatrix"}, {"pdf417", "PDF417"},
        {"azteccode", "Aztec"},       {"maxicode", "MaxiCode"},        {"dotcode", "DotCode"},
        {"code128", "Code128"},       {"gs1128", "Code128"},           {"code39", "Code39"},
        {"code93", "Code93"},         {"code93ext", "Code93"},         {"codabar", "Codabar"},
        {"itf14", "ITF"},             {"interleaved2of5", "ITF"},      {"ean13", "EANUPC"},
        {"isbn", "EANUPC"},           {"issn", "EANUPC"},              {"ean8", "EANUPC"},
        {"upca", "EANUPC"},           {"upce", "EANUPC"},              {"databaromni", "DataBar"},
        {"databarlimited", "DataBarLtd"}, {"databarexpanded", "DataBarExp"},
    };
    for (const auto& [entry, name] : names) {
        if (id == QLatin1StringView(entry))
            return name;
    }
    return "";
}

/// The format to ask the reader for; None when it knows none for the entry.
ZXing::BarcodeFormat readerFormat(const render::SymbologyDef& symbology)
{
    const char* name = readerFormatName(symbology.id);
    if (*name == '\0')
        return ZXing::BarcodeFormat::None;
    try {
        return ZXing::BarcodeFormatFromString(name);
    } catch (...) {
        return ZXing::BarcodeFormat::None; // a format this reader does not have
    }
}

QString resultText(const ZXing::Barcode& result)
{
    const std::string text = result.text();
    if (!text.empty())
        return QString::fromStdString(text);
    const std::vector<uint8_t>& bytes = result.bytes();
    return decode::qrTextFromBytes(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

/// Grey levels of an opaque image. Palette images (what the generators write) are mapped
/// through their palette directly: the general conversion takes many times longer.
QImage greyOfOpaque(const QImage& image)
{
    const QImage::Format format = image.format();
    const bool mono = format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
    if (!mono && format != QImage::Format_Indexed8) {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        QImage grey(rgb.size(), QImage::Format_Grayscale8);
        for (int y = 0; y < rgb.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            uchar* out = grey.scanLine(y);
            for (int x = 0; x < rgb.width(); ++x)
                out[x] = uchar(readerGrey(in[x]));
        }
        return grey;
    }
    std::array<uchar, 256> levels{};
    const QList<QRgb> palette = image.colorTable();
    for (qsizetype i = 0; i < palette.size() && i < 256; ++i)
        levels[size_t(i)] = uchar(readerGrey(palette[i]));
    QImage grey(image.size(), QImage::Format_Grayscale8);
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const uchar* in = image.constScanLine(y);
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int index = format == QImage::Format_Indexed8 ? in[x]
                              : format == QImage::Format_Mono   ? (in[x >> 3] >> (7 - (x & 7))) & 1
                                                                : (in[x >> 3] >> (x & 7)) & 1;
            out[x] = levels[size_t(index)];
        }
    }
    return grey;
}

/// Grey levels of an image file, transparent parts laid on white as on a page.
std::optional<QImage> greyLevels(const QByteArray& bytes)
{
    if (std::optional<QImage> grey = paletteGreyLevels(bytes))
        return grey;
    const Result<QImage> loaded = loadImage(bytes);
    if (!loaded)
        return std::nullopt;
    if (!loaded->hasAlphaChannel())
        return greyOfOpaque(*loaded);
    const Result<QImage> rgb = decode::loadDecodeImage(bytes);
    if (!rgb)
        return std::nullopt;
    return greyOfOpaque(*rgb);
}

enum class ReadEffort {
    Clean,    ///< as Pure, cut at the fixed threshold halfway between black and white
    Pure,     ///< the symbol alone on its quiet zone, upright: no search at all
    Upright,  ///< searched for, upright, as it is
    Thorough, ///< searched harder, turned and at smaller scales (a style may hide it)
    Negative, ///< as Thorough, also in the negative
};

/// The texts the reader finds in `grey` for `format` with `effort`.
QStringList readTexts(const QImage& grey, ZXing::BarcodeFormat format, ReadEffort effort)
{
    ZXing::ReaderOptions options;
    const bool thorough = effort == ReadEffort::Thorough || effort == ReadEffort::Negative;
    options.setFormats(format)
        .setTryHarder(thorough)
        .setTryRotate(thorough)
        .setTryDownscale(thorough)
        .setTryInvert(effort == ReadEffort::Negative)
        .setIsPure(effort == ReadEffort::Pure || effort == ReadEffort::Clean)
        .setBinarizer(effort == ReadEffort::Clean ? ZXing::Binarizer::FixedThreshold : ZXing::Binarizer::LocalAverage)
        .setMaxNumberOfSymbols(1)
        .setEanAddOnSymbol(ZXing::EanAddOnSymbol::Ignore);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    QStringList texts;
    try {
        for (const ZXing::Barcode& result : ZXing::ReadBarcodes(view, options)) {
            if (result.isValid())
                texts.append(resultText(result));
        }
    } catch (...) {
        // A reader error reads as nothing found.
    }
    return texts;
}

/// Whether the darkest and lightest greys of `grey` lie well apart on either side of the fixed
/// threshold, so that cutting there reads what the local threshold reads. Colours closer
/// together (or both on one side) go to the local threshold, which rejects weak contrast.
bool clearlyBlackAndWhite(const QImage& grey)
{
    constexpr int threshold = 127; // ZXing's fixed threshold
    constexpr int margin = 48;
    // Stops at the first pixels dark and light enough: on a clean picture within a row or two.
    bool dark = false;
    bool light = false;
    const int width = grey.width();
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            dark = dark || line[x] <= threshold - margin;
            light = light || line[x] > threshold + margin;
        }
        if (dark && light)
            return true;
    }
    return false;
}

QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit() || c == u'X' || c == u'x')
            digits.append(c.toUpper());
    }
    return digits;
}

/// The GS1 mod-10 check digit of `digits` (all digits).
QChar gs1CheckDigit(const QString& digits)
{
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const int digit = digits[digits.size() - 1 - i].digitValue();
        sum += i % 2 == 0 ? 3 * digit : digit;
    }
    return QChar(u'0' + (10 - sum % 10) % 10);
}

QString withCheckDigit(const QString& digits)
{
    return digits + gs1CheckDigit(digits);
}

/// The UPC-A that a UPC-E of number system + six digits stands for (without its check digit).
QString expandedUpce(const QString& sevenDigits)
{
    const QString ns = sevenDigits.left(1);
    const QString d = sevenDigits.mid(1, 6);
    const QChar last = d[5];
    if (last <= u'2')
        return ns + d.left(2) + last + u"0000"_s + d.mid(2, 3);
    if (last == u'3')
        return ns + d.left(3) + u"00000"_s + d.mid(3, 2);
    if (last == u'4')
        return ns + d.left(4) + u"00000"_s + d.mid(4, 1);
    return ns + d.left(5) + u"0000"_s + last;
}

/// Element strings without brackets, group separators or spaces.
QString gs1Bare(QString text)
{
    text.remove(u'(').remove(u')').remove(QChar(0x1D)).remove(u' ');
    return text;
}

bool retailMatches(const QString& decoded, const QString& content, const QString& id)
{
    // The main symbol only: an add-on (after "+" or a space) is not read back.
    QString main = content;
    const qsizetype addOn = main.indexOf(QRegularExpression(u"[+ ]"_s));
    if (addOn > 0 && id != u"isbn"_s && id != u"issn"_s)
        main = main.left(addOn);
    const QString digits = digitsOf(main);
    QString read = decoded;
    if ((id == u"ean13"_s || id == u"isbn"_s || id == u"issn"_s) && read.size() == 12)
        read.prepend(u'0'); // read as UPC-A
    // A UPC may come back as the EAN-13 it also is (a leading 0), a UPC-E expanded to its UPC-A.
    if ((id == u"upca"_s || id == u"upce"_s) && read.size() == 13 && read.startsWith(u'0'))
        read = read.mid(1);
    if (id == u"upce"_s) {
        const QString seven = digits.size() == 6 ? u'0' + digits : digits.left(7);
        if (seven.size() != 7 || (digits.size() == 8 && digits.left(7) != seven))
            return false;
        const QString upca = expandedUpce(seven);
        const QChar check = gs1CheckDigit(upca);
        return read == seven + check || read == upca + check;
    }
    if (id == u"isbn"_s) {
        const QString isbn = digits.left(13);
        if (isbn.size() == 13 || isbn.size() == 12)
            return read == withCheckDigit(isbn.left(12));
        return isbn.size() == 10 && read == withCheckDigit(u"978"_s + isbn.left(9));
    }
    if (id == u"issn"_s)
        return digits.size() >= 7 && read.size() == 13 && read.startsWith(u"977"_s + digits.left(7))
               && read == withCheckDigit(read.left(12));
    if (read == digits)
        return read == withCheckDigit(read.left(read.size() - 1));
    return read == withCheckDigit(digits);
}

bool dataBarMatches(const QString& decoded, const QString& content)
{
    // The GTIN with or without AI 01, with or without its check digit.
    const auto gtin = [](QString bare) {
        if (bare.size() == 16 && bare.startsWith(u"01"_s))
            bare = bare.mid(2);
        return bare;
    };
    const QString read = gtin(gs1Bare(decoded));
    QString wanted = gtin(gs1Bare(content));
    if (wanted.size() < 14 && read.size() == 14)
        wanted = withCheckDigit(wanted.rightJustified(13, u'0'));
    return read == wanted;
}

} // namespace

bool canVerify(const render::SymbologyDef& symbology)
{
    return readerFormat(symbology) != ZXing::BarcodeFormat::None;
}

bool decodedMatches(const QString& decoded, const QString& content, const render::SymbologyDef& symbology)
{
    if (decoded == content)
        return true;
    const QString& id = symbology.id;
    if (id == u"ean13"_s || id == u"ean8"_s || id == u"upca"_s || id == u"upce"_s || id == u"itf14"_s
        || id == u"isbn"_s || id == u"issn"_s)
        return retailMatches(decoded, content, id);
    if (id == u"databaromni"_s || id == u"databarlimited"_s)
        return dataBarMatches(decoded, content);
    if (id == u"gs1128"_s || id == u"gs1datamatrix"_s || id == u"gs1qrcode"_s || id == u"databarexpanded"_s)
        return gs1Bare(decoded) == gs1Bare(content);
    if (id == u"interleaved2of5"_s)
        return content.size() % 2 == 1 && decoded == u'0' + content; // padded to an even count
    if (id == u"codabar"_s) // start and stop characters the encoder added
        return decoded.size() == content.size() + 2 && decoded.mid(1, content.size()).compare(content, Qt::CaseInsensitive) == 0;
    return false;
}

VerifyResult verifyCodeImage(const QByteArray& image, const QString& content, const render::SymbologyDef& symbology)
{
    const ZXing::BarcodeFormat format = readerFormat(symbology);
    if (format == ZXing::BarcodeFormat::None)
        return {VerifyStatus::Unsupported, {}};
    const QString unreadable = u"校验失败：无法识别"_s;
    const std::optional<QImage> grey = greyLevels(image);
    if (!grey || grey->isNull())
        return {VerifyStatus::Failed, unreadable};

    // A rendered symbol is usually a clean, pure image, which the reader takes without
    // searching and without a local threshold; the harder reads only follow when that fails.
    QStringList texts;
    if (clearlyBlackAndWhite(*grey))
        texts = readTexts(*grey, format, ReadEffort::Clean);
    if (texts.isEmpty())
        texts = readTexts(*grey, format, ReadEffort::Pure);
    if (texts.isEmpty())
        texts = readTexts(*grey, format, ReadEffort::Upright);
    if (texts.isEmpty())
        texts = readTexts(*grey, format, ReadEffort::Thorough);
    if (texts.isEmpty() && format == ZXing::BarcodeFormat::QRCode) {
        // The QR detector finds styled codes the other reader misses, but it also reads light
        // modules on a dark ground, which many scanners cannot: a code the other reader finds
        // only in the negative is not taken. It lives in the decoding module: without it
        // nothing can be said about the code, and the reason tells why.
        if (const Result<decode::DecodeEngines*> module = decode::decodeEngines(); !module)
            return {VerifyStatus::Failed, u"校验失败："_s + module.error()};
        if (const Result<decode::DecodeResult> read = decode::decodeWithWeChat(image);
            read && readTexts(*grey, format, ReadEffort::Negative).isEmpty())
            texts.append(read->content);
    }
    if (texts.isEmpty())
        return {VerifyStatus::Failed, unreadable};
    for (const QString& text : texts) {
        if (!decodedMatches(text, content, symbology))
            continue;
        // Read here, but a read the program's own decoder drops as a likely misread (and
        // scanners with it): such a code cannot be trusted on a label.
        if (format == ZXing::BarcodeFormat::ITF && !decode::isPlausibleLinearText(u"itf"_s, text))
            return {VerifyStatus::Failed, kShortItfText.toString()};
        return {VerifyStatus::Verified, {}};
    }
    QString shown = texts.first();
    if (shown.size() > 40)
        shown = shown.left(40) + u'…';
    return {VerifyStatus::Failed, u"校验失败：识别结果 “"_s + shown + u"” 与内容不符"_s};
}

} // namespace mazhou::batch
