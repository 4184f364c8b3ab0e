/*
 * Translates BWIPP-style options and a symbology entry into the settings zint is called with.
 * buildZintRequest fills in what all symbologies share (input mode, data, height, dots), then
 * applySymbologyOptions picks one helper by zint symbology code to set option1 to option3, whose
 * meaning differs from symbology to symbology. The data has to be in the request before that step,
 * because some helpers inspect it, and a helper may also replace the symbology itself. Depending
 * on the option, a bad value either ends the build with a message for the user or is passed over.
 */
#include "render/barcode/ZintRequest.h"

#include "render/barcode/EncoderMessages.h"
#include "render/barcode/OptionValues.h"

#include <QRegularExpression>
#include <cmath>
#include <zint.h>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

constexpr double pointsPerInch = 72.0;
constexpr double millimetresPerInch = 25.4;

// Gives nothing for NaN and infinity. The clamp comes before the cast because converting a double
// outside int's range is undefined; the cast then drops the fraction, so 3.9 becomes 3.
std::optional<int> optionInt(const EncoderOptions& options, QStringView name)
{
    const std::optional<double> number = optionNumber(options, name);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return int(std::clamp(*number, -1e6, 1e6));
}

/// Data Matrix sizes as "rows x columns", at zint's option_2 index (1-based): the
/// 24 square sizes, the 6 rectangles, then the DMRE rectangles.
const QStringList& dataMatrixSizes()
{
    // The order is significant: applyDataMatrix sends position + 1 to zint and takes positions
    // from 30 on as DMRE. "8x18" is at position 24 and becomes 25; inserting or sorting entries
    // would select other sizes.
    static const QStringList sizes = {
        u"10x10"_s, u"12x12"_s, u"14x14"_s, u"16x16"_s, u"18x18"_s, u"20x20"_s, u"22x22"_s, u"24x24"_s,
        u"26x26"_s, u"32x32"_s, u"36x36"_s, u"40x40"_s, u"44x44"_s, u"48x48"_s, u"52x52"_s, u"64x64"_s,
        u"72x72"_s, u"80x80"_s, u"88x88"_s, u"96x96"_s, u"104x104"_s, u"120x120"_s, u"132x132"_s, u"144x144"_s,
        u"8x18"_s, u"8x32"_s, u"12x26"_s, u"12x36"_s, u"16x36"_s, u"16x48"_s,
        u"8x48"_s, u"8x64"_s, u"8x80"_s, u"8x96"_s, u"8x120"_s, u"8x144"_s, u"12x64"_s, u"12x88"_s,
        u"16x64"_s, u"20x36"_s, u"20x44"_s, u"20x64"_s, u"22x48"_s, u"24x48"_s, u"24x64"_s, u"26x40"_s,
        u"26x48"_s, u"26x64"_s};
    return sizes;
}

Status applyDataMatrix(ZintRequest& request, const EncoderOptions& options)
{
    const QString format = optionText(options, u"format").trimmed().toLower();
    // Squares are the default, and format "rectangle" lifts that restriction. The dmre flag is
    // read afterwards and overrides either choice.
    request.option3 = format == u"rectangle"_s ? 0 : DM_SQUARE;
    if (optionFlag(options, u"dmre"))
        request.option3 = DM_DMRE;

    QString version = optionText(options, u"version").trimmed().toLower();
    const std::optional<int> rows = optionInt(options, u"rows");
    const std::optional<int> columns = optionInt(options, u"columns");
    // An explicit version wins over rows and columns. These count only as a positive pair, so rows
    // 8 and columns 18 give "8x18", while rows alone is ignored.
    if (version.isEmpty() && rows && columns && *rows > 0 && *columns > 0)
        version = u"%1x%2"_s.arg(*rows).arg(*columns);
    if (version.isEmpty())
        return {};
    const qsizetype index = dataMatrixSizes().indexOf(version);
    if (index < 0)
        return fail(encoderError(u"datamatrix", u"badVersion", u"自定义参数 version 的值“%1”不是 Data Matrix 的尺寸，请写成 24x24、8x18 这样的“行x列”。"_s.arg(version)));
    request.option2 = int(index) + 1;
    // Naming a DMRE size is enough to switch to DM_DMRE, even without the dmre option.
    if (index >= 30)
        request.option3 = DM_DMRE;
    return {};
}

Status applyPdf417(ZintRequest& request, const EncoderOptions& options)
{
    if (optionFlag(options, u"compact"))
        request.symbology = BARCODE_PDF417COMP;
    // Level 0 is valid, so it is passed on; a negative level is treated as not given, and one
    // above 8 is an error.
    if (const auto level = optionInt(options, u"eclevel"); level && *level >= 0) {
        if (*level > 8)
            return fail(encoderError(u"pdf417", u"badECLevel", u"PDF417 的纠错等级 eclevel 须为 0 到 8，输入的是 %1。"_s.arg(*level)));
        request.option1 = *level;
    }
    if (const auto columns = optionInt(options, u"columns"); columns && *columns > 0)
        request.option2 = *columns;
    if (const auto rows = optionInt(options, u"rows"); rows && *rows > 0)
        request.option3 = *rows;
    return {};
}

// The eclevel percentage is mapped to zint's four levels by upper bounds: 23 gives level 2, 24
// gives level 3, and anything above 36 gives level 4. Zero or less leaves the level unset.
Status applyAztec(ZintRequest& request, const EncoderOptions& options)
{
    const QString format = optionText(options, u"format").trimmed().toLower();
    // A rune returns early, so eclevel, layers and readerinit have no effect on it.
    if (format == u"rune"_s) {
        request.symbology = BARCODE_AZRUNE;
        return {};
    }
    const bool compact = format == u"compact"_s || optionFlag(options, u"compact");
    // BWIPP's eclevel is the percentage of error correction words.
    if (const auto percent = optionNumber(options, u"eclevel"); percent && *percent > 0)
        request.option1 = *percent <= 10 ? 1 : *percent <= 23 ? 2 : *percent <= 36 ? 3 : 4;
    if (const auto layers = optionInt(options, u"layers"); layers && *layers > 0) {
        if (compact && *layers > 4)
            return fail(encoderError(u"azteccode", u"badLayers", u"紧凑型 Aztec Code 的层数 layers 须为 1 到 4，输入的是 %1。"_s.arg(*layers)));
        if (*layers > 32)
            return fail(encoderError(u"azteccode", u"badLayers", u"Aztec Code 的层数 layers 须为 1 到 32，输入的是 %1。"_s.arg(*layers)));
        // Zint numbers the compact sizes 1 to 4 and the full-range ones from 5, hence the shift: 3
        // compact layers stay 3, 3 full layers become 7, and 32 become 36.
        request.option2 = compact ? *layers : *layers + 4;
    }
    if (optionFlag(options, u"readerinit"))
        request.outputOptions |= READER_INIT;
    return {};
}

// L, M, Q and H give zint's levels 1 to 4. A letter that isn't found has index -1 and so gives 0,
// which both callers reject.
int qrEccLevel(const QString& level)
{
    static const QString levels = u"LMQH"_s;
    return int(levels.indexOf(level.trimmed().toUpper())) + 1; // 0 when unknown
}

Status applyMicroQr(ZintRequest& request, const EncoderOptions& options)
{
    const QString level = optionText(options, u"eclevel");
    if (!level.isEmpty()) {
        const int ecc = qrEccLevel(level);
        // Micro QR stops at Q (3), so H, which qrEccLevel returns as 4, is refused here though
        // applyQr accepts it.
        if (ecc < 1 || ecc > 3)
            return fail(encoderError(u"microqrcode", u"badECLevel", u"Micro QR Code 的纠错等级 eclevel 须为 L、M 或 Q，输入的是“%1”。"_s.arg(level)));
        request.option1 = ecc;
    }
    const QString version = optionText(options, u"version").trimmed().toUpper();
    if (!version.isEmpty()) {
        static const QStringList versions = {u"M1"_s, u"M2"_s, u"M3"_s, u"M4"_s};
        const qsizetype index = versions.indexOf(version);
        if (index < 0)
            return fail(encoderError(u"microqrcode", u"badVersion", u"Micro QR Code 的版本 version 须为 M1 到 M4，输入的是“%1”。"_s.arg(version)));
        request.option2 = int(index) + 1;
    }
    return {};
}

Status applyQr(ZintRequest& request, const EncoderOptions& options)
{
    const QString level = optionText(options, u"eclevel");
    request.option1 = 2; // BWIPP's default level M
    if (!level.isEmpty()) {
        const int ecc = qrEccLevel(level);
        if (ecc < 1)
            return fail(encoderError(u"gs1qrcode", u"badECLevel", u"QR Code 的纠错等级 eclevel 须为 L、M、Q 或 H，输入的是“%1”。"_s.arg(level)));
        request.option1 = ecc;
    }
    if (const auto version = optionInt(options, u"version")) {
        if (*version < 1 || *version > 40)
            return fail(encoderError(u"gs1qrcode", u"badVersion", u"QR Code 的版本 version 须为 1 到 40，输入的是 %1。"_s.arg(*version)));
        request.option2 = *version;
    }
    return {};
}

/// MaxiCode and DotCode read their bytes as ISO 8859-1 unless an ECI says otherwise, and
/// readers do not guess: UTF-8 bytes sent as they are come back as other letters ("cafÃ©").
/// Text is given to zint as text, which writes it in ISO 8859-1 where it can and adds the ECI
/// where it cannot. Bytes that are not UTF-8 (escapes the user wrote) stay as they are.
void encodeAsText(ZintRequest& request)
{
    // The low three bits hold the input mode and the higher bits are flags, which must survive the
    // change. Invalid UTF-8 decodes to replacement characters, so it does not convert back to the
    // same bytes: a lone E9 returns as EF BF BD and the request stays in DATA_MODE. GS1 input is
    // left alone.
    if ((request.inputMode & 0x07) == DATA_MODE && QString::fromUtf8(request.data).toUtf8() == request.data)
        request.inputMode = (request.inputMode & ~0x07) | UNICODE_MODE;
}

Status applyMaxiCode(ZintRequest& request, const EncoderOptions& options)
{
    encodeAsText(request);
    if (const auto mode = optionInt(options, u"mode")) {
        if (*mode < 2 || *mode > 6)
            return fail(encoderError(u"maxicode", u"badMode", u"MaxiCode 的模式 mode 须为 2 到 6，输入的是 %1。"_s.arg(*mode)));
        request.option1 = *mode;
    }
    return {};
}

Status applyDotCode(ZintRequest& request, const EncoderOptions& options)
{
    encodeAsText(request);
    if (const auto columns = optionInt(options, u"columns"); columns && *columns > 0)
        request.option2 = *columns;
    return {};
}

// The list order gives zint's numbers 1 to 6, so "mod1110" is 4. An empty or unknown type falls
// back to 1, mod10, without an error.
int msiCheckType(const QString& checkType)
{
    static const QStringList types = {u"mod10"_s, u"mod1010"_s, u"mod11"_s, u"mod1110"_s, u"ncrmod11"_s, u"ncrmod1110"_s};
    const qsizetype index = types.indexOf(checkType.trimmed().toLower());
    return index < 0 ? 1 : int(index) + 1;
}

/// Optional check digits: in the symbol with `includecheck`, in the text only with
/// `includecheckintext` as well.
void applyCheckDigit(ZintRequest& request, const BwippSymbology& symbology, const EncoderOptions& options)
{
    const bool include = optionFlag(options, u"includecheck");
    const bool inText = optionFlag(options, u"includecheckintext");
    switch (symbology.check) {
    case BwippCheckDigit::None:
        return;
    case BwippCheckDigit::Code39:
        if (include) {
            request.option2 = 1;
            if (!inText) {
                request.hiddenCheckCount = 1;
                request.hiddenCheckEndOffset = 1; // before the closing "*"
            }
        }
        return;
    case BwippCheckDigit::Code93:
        request.option2 = inText ? 1 : 0; // zint always encodes the two check characters
        return;
    case BwippCheckDigit::Interleaved:
        // For zint, 1 adds the check digit and shows it, 2 adds it and hides it. Without
        // includecheck, option2 is left as it was.
        if (include)
            request.option2 = inText ? 1 : 2;
        return;
    case BwippCheckDigit::Code11: {
        // BWIPP adds "C", and "K" as well from 10 characters on.
        const int count = request.data.size() >= 10 ? 2 : 1;
        // Zint's values run against intuition here: 0 means two check characters, 1 means one and
        // 2 means none. With includecheck, 9 bytes of data give 1 and 10 bytes give 0.
        request.option2 = include ? (count == 2 ? 0 : 1) : 2;
        if (include && !inText)
            request.hiddenCheckCount = count;
        return;
    }
    case BwippCheckDigit::Msi:
        // Adding 10 tells zint to keep the check digits out of the text: mod1110 is 4 when shown
        // and 14 when hidden. 0 means no check digit.
        request.option2 = include ? msiCheckType(optionText(options, u"checktype")) + (inText ? 0 : 10) : 0;
        return;
    case BwippCheckDigit::Codabar:
        // The values are the reverse of the Interleaved case: here 1 hides the check character and
        // 2 shows it.
        if (include)
            request.option2 = inText ? 2 : 1;
        return;
    }
}

Status applySymbologyOptions(ZintRequest& request, const BwippSymbology& symbology, const EncoderOptions& options)
{
    switch (request.symbology) {
    case BARCODE_DATAMATRIX:
        return applyDataMatrix(request, options);
    case BARCODE_PDF417:
        return applyPdf417(request, options);
    case BARCODE_AZTEC:
        return applyAztec(request, options);
    case BARCODE_MICROQR:
        return applyMicroQr(request, options);
    case BARCODE_QRCODE:
        return applyQr(request, options);
    case BARCODE_MAXICODE:
        return applyMaxiCode(request, options);
    case BARCODE_DOTCODE:
        return applyDotCode(request, options);
    case BARCODE_EANX:
    case BARCODE_UPCA:
    case BARCODE_UPCE:
        // A gap outside 7 to 12 is ignored without an error, and option2 keeps its value.
        if (const auto gap = optionInt(options, u"addongap"); gap && *gap >= 7 && *gap <= 12)
            request.option2 = *gap;
        return {};
    // The remaining symbologies have no case of their own; the check digit kind in their table
    // entry decides what happens.
    default:
        applyCheckDigit(request, symbology, options);
        return {};
    }
}

} // namespace

Result<ZintRequest> buildZintRequest(const BwippSymbology& symbology, const EncoderOptions& options, QByteArray data)
{
    ZintRequest request;
    request.symbology = symbology.zintSymbology;
    // GS1PARENS_MODE makes zint read application identifiers in round brackets, as in (01),
    // instead of its usual square ones.
    request.inputMode = symbology.input == BwippInputForm::Gs1 ? (GS1_MODE | GS1PARENS_MODE) : DATA_MODE;
    // Zint's own quiet zones are turned off, since paintSymbol adds the padding from the draw
    // settings.
    request.outputOptions = BARCODE_NO_QUIET_ZONES;
    request.data = std::move(data);

    if (!symbology.matrix) {
        // One module is one point; BWIPP's height is in inches, ours in millimetres.
        const double millimetres = optionNumber(options, u"height").value_or(0);
        // A missing, zero or negative height becomes 72 points, one inch. Otherwise 25.4 mm gives
        // 72 modules and 10 mm about 28.3.
        const double points = millimetres > 0 ? millimetres / millimetresPerInch * pointsPerInch : pointsPerInch;
        request.heightModules = float(std::min(points, 20000.0));
        // Zint's own text is requested just for EAN/UPC, and not when alttext replaces it.
        request.showText = symbology.eanUpcText && optionFlag(options, u"includetext")
                           && optionText(options, u"alttext").isEmpty();
    }

    // Dots are used where zint reports support for them, and the option is otherwise ignored.
    // DotCode is left out because it consists of dots anyway. The test runs before a helper can
    // replace the symbology.
    if (optionFlag(options, u"dotty") && ZBarcode_Cap(request.symbology, ZINT_CAP_DOTTY)
        && request.symbology != BARCODE_DOTCODE) {
        request.outputOptions |= BARCODE_DOTTY_MODE;
        request.dotSize = 1.0f;
    }

    if (Status applied = applySymbologyOptions(request, symbology, options); !applied)
        return fail(applied.error());
    return request;
}

} // namespace mazhou::render
