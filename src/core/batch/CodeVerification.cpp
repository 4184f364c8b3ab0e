#include "batch/CodeVerification.h"

#include "common/ImageLoading.h"
#include "decode/DecodeImageInput.h"
#include "decode/QrText.h"
#include "decode/WeChatEngine.h"
#include "decode/ZxingEngine.h"

#include <ZXing/ReadBarcode.h>

#include <QRegularExpression>
#include <array>
#include <exception>
#include <string_view>
#include <optional>

using namespace Qt::StringLiterals;

namespace mazhou::batch {

namespace {

// The reader's name of the format a catalog entry draws; empty where none exists.
const char* readerFormatName(const QString& id)
{
    static const std::pair<const char*, const char*> names[] = {
        {"qrcode", "QRCode"},         {"gs1qrcode", "QRCode"},           {"microqrcode", "MicroQRCode"},
        {"datamatrix", "DataMatrix"}, {"gs1datamatrix", "DataMatrix"},   {"pdf417", "PDF417"},
        {"azteccode", "Aztec"},       {"maxicode", "MaxiCode"},          {"dotcode", "DotCode"},
        {"code128", "Code128"},       {"gs1128", "Code128"},             {"code39", "Code39"},
        {"code93", "Code93"},         {"code93ext", "Code93"},           {"codabar", "Codabar"},
        {"itf14", "ITF"},             {"interleaved2of5", "ITF"},        {"ean13", "EAN13"},
        {"isbn", "EAN13"},            {"issn", "EAN13"},                 {"ean8", "EAN8"},
        {"upca", "UPCA"},             {"upce", "UPCE"},                  {"databaromni", "DataBar"},
        {"databarlimited", "DataBarLimited"}, {"databarexpanded", "DataBarExpanded"},
    };
    for (const auto& [entry, name] : names) {
        if (id == QLatin1StringView(entry))
            return name;
    }
    return "";
}

/// The formats to ask the reader for; empty when it knows none of them.
ZXing::BarcodeFormats readerFormats(const render::SymbologyDef& symbology)
{
    const char* name = readerFormatName(symbology.id);
    if (*name == '\0')
        return {};
    const ZXing::BarcodeFormat format = ZXing::BarcodeFormatFromString(name);
    if (format == ZXing::BarcodeFormat::None)
        return {};
    ZXing::BarcodeFormats formats = format;
    // An EAN-13 that starts with 0 may come back as the UPC-A it also is.
    if (format == ZXing::BarcodeFormat::EAN13)
        formats |= ZXing::BarcodeFormat::UPCA;
    return formats;
}

QString resultText(const ZXing::Result& result)
{
    const std::string text = result.text();
    if (!text.empty())
        return QString::fromStdString(text);
    const ZXing::ByteArray& bytes = result.bytes();
    return decode::qrTextFromBytes(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

int greyOf(QRgb rgb)
{
    return (306 * qRed(rgb) + 601 * qGreen(rgb) + 117 * qBlue(rgb) + 0x200) >> 10; // the reader's weights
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
                out[x] = uchar(greyOf(in[x]));
        }
        return grey;
    }
    std::array<uchar, 256> levels{};
    const QList<QRgb> palette = image.colorTable();
    for (qsizetype i = 0; i < palette.size() && i < 256; ++i)
        levels[size_t(i)] = uchar(greyOf(palette[i]));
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

/// The texts the fast reader finds: the one format, upright, on the image as it is.
std::optional<QStringList> readFast(const QImage& grey, ZXing::BarcodeFormats formats, bool pure)
{
    ZXing::DecodeHints hints;
    hints.setFormats(formats)
        .setTryHarder(false)
        .setTryRotate(false)
        .setIsPure(pure)
        .setMaxNumberOfSymbols(1)
        .setReturnCodabarStartEnd(true)
        .setEanAddOnSymbol(ZXing::EanAddOnSymbol::Ignore)
        .setTryCode39ExtendedMode(false);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    try {
        QStringList texts;
        for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
            if (result.isValid())
                texts.append(resultText(result));
        }
        return texts;
    } catch (...) {
        return std::nullopt;
    }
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
    if (id == u"upce"_s) {
        QString seven = digits.size() == 6 ? u'0' + digits : digits.left(7);
        return seven.size() == 7 && read == seven + gs1CheckDigit(expandedUpce(seven))
               && (digits.size() != 8 || digits == read);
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
    return !readerFormats(symbology).empty();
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
    const ZXing::BarcodeFormats formats = readerFormats(symbology);
    if (formats.empty())
        return {VerifyStatus::Unsupported, {}};
    const QString unreadable = u"校验失败：无法识别"_s;
    const std::optional<QImage> grey = greyLevels(image);
    if (!grey || grey->isNull())
        return {VerifyStatus::Failed, unreadable};

    // A rendered symbol is usually a pure image (the symbol alone on its quiet zone, upright),
    // which the reader takes without searching for it.
    QStringList texts = readFast(*grey, formats, true).value_or(QStringList());
    if (texts.isEmpty() && symbology.id != u"maxicode"_s)
        texts = readFast(*grey, formats, false).value_or(QStringList());
    decode::LuminanceImage levels;
    if (texts.isEmpty()) {
        // The thorough reader: harder, turned, every format (a style may hide the one).
        const decode::DecodeTarget target = symbology.isLinear() ? decode::DecodeTarget::Barcode : decode::DecodeTarget::QrCode;
        levels.width = grey->width();
        levels.height = grey->height();
        levels.pixels.reserve(size_t(levels.width) * size_t(levels.height));
        for (int y = 0; y < levels.height; ++y)
            levels.pixels.insert(levels.pixels.end(), grey->constScanLine(y), grey->constScanLine(y) + levels.width);
        if (const auto read = decode::readZxingPass(levels, target, {decode::ZxingPass::Main, false, true}); read) {
            for (const decode::DecodeResult& result : *read)
                texts.append(result.content);
        }
    }
    if (texts.isEmpty() && readerFormatName(symbology.id) == std::string_view("QRCode")) {
        // The QR detector also reads light modules on a dark ground, which many scanners
        // cannot: a code the other reader finds only in the negative is not taken.
        if (const Result<decode::DecodeResult> read = decode::decodeWithWeChat(image); read) {
            const auto negative = decode::readZxingPass(levels, decode::DecodeTarget::QrCode, {decode::ZxingPass::Main, true, true});
            if (!negative || negative->isEmpty())
                texts.append(read->content);
        }
    }
    if (texts.isEmpty())
        return {VerifyStatus::Failed, unreadable};
    for (const QString& text : texts) {
        if (decodedMatches(text, content, symbology))
            return {VerifyStatus::Verified, {}};
    }
    QString shown = texts.first();
    if (shown.size() > 40)
        shown = shown.left(40) + u'…';
    return {VerifyStatus::Failed, u"校验失败：识别结果 “"_s + shown + u"” 与内容不符"_s};
}

} // namespace mazhou::batch
