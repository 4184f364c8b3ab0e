/*
 * Checks typed content against the rules of its symbology and turns it into the bytes zint
 * encodes. encoderInputFor is the entry point: EAN/UPC, ISBN and ISSN contents go to functions of
 * their own, which work on the text and return directly. Other contents become bytes through
 * contentBytes, pass parseOrdinals if asked for, and then meet the checks of their symbology. The
 * first fault found ends the work and comes back as a message instead of data. Calls share no
 * state beyond constant tables built on first use.
 */
#include "render/barcode/EncoderInput.h"

#include "render/barcode/EncoderMessages.h"
#include "render/barcode/OptionValues.h"

#include <QRegularExpression>
#include <algorithm>
#include <cctype>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

// Takes ASCII 0 to 9 only, so code that subtracts u'0' from a checked character gets its value. An
// empty text is refused.
bool allDigits(QStringView text)
{
    return !text.isEmpty() && std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// An empty result means no offender was found. That is also the answer for an empty text, so
// callers need a length check of their own.
QString firstNonDigit(QStringView text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return QString(c);
    }
    return {};
}

/// Splits "main add-on" (BWIPP's space) or "main+add-on" (zint's plus).
std::pair<QString, QString> splitAddOn(const QString& text)
{
    // The cut is at the first separator: "12345670 12" gives "12345670" and "12". Without a
    // separator the add-on is empty, which callers read as none typed.
    const qsizetype at = text.indexOf(QRegularExpression(u"[ +]"_s));
    if (at < 0)
        return {text, {}};
    return {text.left(at), text.mid(at + 1).trimmed()};
}

QByteArray joinAddOn(const QString& main, const QString& addOn)
{
    QByteArray data = main.toLatin1();
    if (!addOn.isEmpty())
        data += '+' + addOn.toLatin1();
    return data;
}

// withoutCheck is how many leading digits the user may type instead, 12 for EAN-13. Being a
// number, it goes in through its own arg call after the three texts.
std::unexpected<QString> badCheckDigit(QStringView bcid, QChar typed, QChar expected, qsizetype withoutCheck)
{
    return fail(encoderError(bcid, u"badCheckDigit",
                             u"%1 的校验位应为 %2，输入的是 %3；请改正最后一位，或只输入前 %4 位由程序计算校验位。"_s
                                 .arg(encoderLabel(bcid), QString(expected), QString(typed))
                                 .arg(withoutCheck)));
}

std::unexpected<QString> badLength(QStringView bcid, const QString& lengths, qsizetype found)
{
    return fail(encoderError(bcid, u"badLength",
                             u"%1 需要 %2，输入的是 %3 位。"_s.arg(encoderLabel(bcid), lengths).arg(found)));
}

// The character arrives as display text, since checkCode39Characters passes unprintable bytes in
// escaped form.
std::unexpected<QString> badCharacter(QStringView bcid, const QString& character)
{
    return fail(encoderError(bcid, u"badCharacter",
                             u"%1 只能输入%2，“%3”无法编码。"_s.arg(encoderLabel(bcid), allowedCharacters(bcid),
                                                                 character)));
}

// An empty add-on passes, so callers can run this without first asking whether one was typed.
Status checkAddOn(QStringView bcid, const QString& addOn)
{
    if (addOn.isEmpty() || (allDigits(addOn) && (addOn.size() == 2 || addOn.size() == 5)))
        return {};
    return fail(encoderError(bcid, u"badAddOn",
                             u"附加码须为 2 或 5 位数字，输入的是“%1”；附加码写在主码后面，用空格或 + 隔开。"_s.arg(addOn)));
}

/// A UPC-E number (number system 0 or 1, six digits) written out as its UPC-A's 11 digits.
QString expandUpcE(QChar numberSystem, QStringView six)
{
    // The last digit tells where the zeros belong. "123456" ends in 6 and becomes 12345, 0000, 6;
    // "123451" ends in 1 and becomes 12, 1, 0000, 345. Every branch yields ten digits, and the
    // number system in front makes eleven. The caller must pass exactly six digits, because d[5]
    // is read unchecked.
    const QString d = six.toString();
    const QChar last = d[5];
    QString body;
    if (last <= u'2')
        body = d.left(2) + last + u"0000"_s + d.mid(2, 3);
    else if (last == u'3')
        body = d.left(3) + u"00000"_s + d.mid(3, 2);
    else if (last == u'4')
        body = d.left(4) + u"00000"_s + d.mid(4, 1);
    else
        body = d.left(5) + u"0000"_s + last;
    return numberSystem + body;
}

/// EAN-13, EAN-8, UPC-A and UPC-E: the main number with or without its check digit,
/// then an optional add-on. zint is given the number without the check digit (which it
/// computes), so a full-length number is always the symbology that was asked for.
Result<EncoderInput> eanUpcInput(QStringView bcid, const QString& content)
{
    const auto [main, addOn] = splitAddOn(content.trimmed());
    if (main.isEmpty())
        return fail(encoderError(bcid, u"empty", u"内容为空，请输入 %1。"_s.arg(expectedLengthText(bcid))));
    // Must come before the check digit steps, which do arithmetic on the characters and rely on
    // plain digits.
    if (const QString bad = firstNonDigit(main); !bad.isEmpty())
        return badCharacter(bcid, bad);
    if (Status addOnOk = checkAddOn(bcid, addOn); !addOnOk)
        return fail(addOnOk.error());

    qsizetype bare = 0; // length without the check digit
    if (bcid == u"ean13"_s)
        bare = 12;
    else if (bcid == u"ean8"_s)
        bare = 7;
    else if (bcid == u"upca"_s)
        bare = 11;

    // bare is still 0 for UPC-E, whose variable form is handled after this block.
    if (bare > 0) {
        if (main.size() != bare && main.size() != bare + 1)
            return badLength(bcid, expectedLengthText(bcid), main.size());
        // For EAN-8, "12345670" has eight digits; 1234567 yields check digit 0, which matches, and
        // zint receives 1234567. A seven-digit input has nothing to verify and goes on as typed.
        if (main.size() == bare + 1) {
            const QChar expected(u'0' + gs1CheckDigit(QStringView(main).left(bare)));
            if (main[bare] != expected)
                return badCheckDigit(bcid, main[bare], expected, bare);
        }
        return EncoderInput{joinAddOn(main.left(bare), addOn), {}};
    }

    // UPC-E: six digits (number system 0), seven (number system first) or eight (and check digit).
    if (main.size() < 6 || main.size() > 8)
        return badLength(bcid, expectedLengthText(bcid), main.size());
    // All three lengths are brought to number system plus six digits: "123456" becomes "0123456",
    // seven digits stay, and eight lose their check digit.
    const QString withSystem = main.size() == 6 ? u'0' + main : main.left(7);
    if (withSystem[0] != u'0' && withSystem[0] != u'1')
        return fail(encoderError(bcid, u"badNumberSystem",
                                 u"UPC-E 的第 1 位（数制）只能是 0 或 1，输入的是 %1；6 位输入按数制 0 处理。"_s.arg(
                                     withSystem[0])));
    // The check digit of a UPC-E is that of the UPC-A it stands for, so the number is expanded
    // first. "01234565" expands to 01234500006, whose check digit is 5, and passes.
    if (main.size() == 8) {
        const QChar expected(u'0' + gs1CheckDigit(expandUpcE(withSystem[0], QStringView(withSystem).mid(1))));
        if (main[7] != expected)
            return badCheckDigit(bcid, main[7], expected, 7);
    }
    return EncoderInput{joinAddOn(withSystem, addOn), {}};
}

// Weights run from 10 down to 2 and the check value brings the sum to a multiple of 11. For
// 123456789 the sum is 210, the remainder 1 and the check value 10, written X. The outer modulo
// turns 11 into 0 when the remainder is 0. Nine digits must be present.
QChar isbn10Check(QStringView nineDigits)
{
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (nineDigits[i].unicode() - u'0') * (10 - i);
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? u'X' : QChar(u'0' + check);
}

// Reduces both ISBN forms to the first 12 digits of an EAN-13, leaving its check digit to zint.
Result<EncoderInput> isbnInput(const QString& content)
{
    const QStringView bcid = u"isbn";
    const auto [typed, addOn] = splitAddOn(content.trimmed());
    QString digits = typed;
    digits.remove(u'-');
    digits = digits.toUpper();
    // Built from the typed text, so the headline keeps the user's hyphens while the encoded digits
    // lose them.
    const QString headline = u"ISBN "_s + typed;
    if (Status addOnOk = checkAddOn(bcid, addOn); !addOnOk)
        return fail(addOnOk.error());
    // An X counts only as the last of ten characters, where it stands for the check value 10;
    // anywhere else it is reported as a bad character. Empty content passes this loop and fails at
    // the length check.
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const bool lastOfTen = digits.size() == 10 && i == 9 && digits[i] == u'X';
        if (!digits[i].isDigit() && !lastOfTen)
            return badCharacter(bcid, QString(digits[i]));
    }

    // Nine digits are an ISBN-10 without its check digit. That digit follows the modulo 11 rule
    // and has no place in an EAN-13, so it is verified if typed and then dropped: 123456789X
    // becomes 978123456789.
    const bool tenForm = digits.size() == 10 || digits.size() == 9;
    if (tenForm) {
        if (digits.size() == 10 && digits[9] != isbn10Check(digits.left(9)))
            return badCheckDigit(bcid, digits[9], isbn10Check(digits.left(9)), 9);
        return EncoderInput{joinAddOn(u"978"_s + digits.left(9), addOn), headline};
    }
    if (digits.size() != 12 && digits.size() != 13)
        return badLength(bcid, u"9、10、12 或 13 位（不计短横线，如 978-7-111-12345-6）"_s, digits.size());
    if (!digits.startsWith(u"978"_s) && !digits.startsWith(u"979"_s))
        return fail(encoderError(bcid, u"badPrefix", u"13 位 ISBN 须以 978 或 979 开头。"_s));
    // The 13-digit form uses the GS1 check digit, not the modulo 11 one; 12 digits are taken as
    // lacking it.
    if (digits.size() == 13) {
        const QChar expected(u'0' + gs1CheckDigit(QStringView(digits).left(12)));
        if (digits[12] != expected)
            return badCheckDigit(bcid, digits[12], expected, 12);
    }
    return EncoderInput{joinAddOn(digits.left(12), addOn), headline};
}

// The same modulo 11 rule as isbn10Check, with weights 8 down to 2. For 1234567 the sum is 112 and
// the remainder 2, so the check digit is 9, as in 1234-5679.
QChar issnCheck(QStringView sevenDigits)
{
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += (sevenDigits[i].unicode() - u'0') * (8 - i);
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? u'X' : QChar(u'0' + check);
}

Result<EncoderInput> issnInput(const QString& content)
{
    const QStringView bcid = u"issn";
    // "1234-567X", then optionally the 2-digit sequence variant, then an add-on.
    const QStringList parts = content.trimmed().split(QRegularExpression(u"[ +]+"_s), Qt::SkipEmptyParts);
    // value(0) yields an empty text when nothing was typed, so empty content ends in the format
    // error below instead of an index out of range.
    const QString typed = parts.value(0);
    QString issn = typed;
    issn.remove(u'-');
    issn = issn.toUpper();
    if (issn.size() != 8 || !allDigits(issn.left(7)) || !(issn[7].isDigit() || issn[7] == u'X'))
        return fail(encoderError(bcid, u"badFormat",
                                 u"ISSN 须写成 8 位，格式如 1234-567X（前 7 位为数字，末位为数字或 X）。"_s));
    if (issn[7] != issnCheck(issn.left(7)))
        return badCheckDigit(bcid, issn[7], issnCheck(issn.left(7)), 7);
    // The second part is always read as the variant, so an add-on can only be given after an
    // explicit variant: "1234-5679 00 12" has add-on 12, while "1234-5679 12" has variant 12 and
    // none.
    const QString variant = parts.size() > 1 ? parts[1] : u"00"_s;
    if (variant.size() != 2 || !allDigits(variant))
        return fail(encoderError(bcid, u"badVariant",
                                 u"ISSN 后的序列变体须为 2 位数字（如 1234-5679 00），输入的是“%1”。"_s.arg(variant)));
    const QString addOn = parts.size() > 2 ? parts[2] : QString();
    if (Status addOnOk = checkAddOn(bcid, addOn); !addOnOk)
        return fail(addOnOk.error());
    // 977, seven digits and the variant make the 12 digits of an EAN-13: 1234-5679 becomes
    // 977123456700. The ISSN's own check digit is left out, as zint adds the one for EAN-13.
    return EncoderInput{joinAddOn(u"977"_s + issn.left(7) + variant, addOn), u"ISSN "_s + typed};
}

/// ITF-14: 13 digits, or 14 with a check digit we verify (zint computes it from 13).
Result<QByteArray> itf14Digits(const QByteArray& bytes)
{
    const QStringView bcid = u"itf14";
    QString digits = QString::fromUtf8(bytes);
    // Spaces are dropped before counting, so a number typed in groups is accepted.
    digits.remove(u' ');
    if (const QString bad = firstNonDigit(digits); !bad.isEmpty())
        return badCharacter(bcid, bad);
    if (digits.size() != 13 && digits.size() != 14)
        return badLength(bcid, expectedLengthText(bcid), digits.size());
    if (digits.size() == 14) {
        const QChar expected(u'0' + gs1CheckDigit(QStringView(digits).left(13)));
        if (digits[13] != expected)
            return badCheckDigit(bcid, digits[13], expected, 13);
    }
    // Cuts the verified check digit from 14 digits and leaves 13 digits whole.
    return digits.left(13).toLatin1();
}

/// DataBar Omni and Limited: "(01)" + 14 digits, or the bare GTIN of 13 or 14 digits.
Result<QByteArray> dataBarGtin(QStringView bcid, const QByteArray& bytes)
{
    QString gtin = QString::fromUtf8(bytes.trimmed());
    // The prefix goes first, since its brackets would fail the digit check and its 01 would upset
    // the length.
    if (gtin.startsWith(u"(01)"_s))
        gtin.remove(0, 4);
    if (const QString bad = firstNonDigit(gtin); !bad.isEmpty())
        return fail(encoderError(bcid, u"badCharacter",
                                 u"%1 只能编码一个 GTIN：(01) 加 14 位数字，或 13/14 位数字；“%2”无法编码。"_s.arg(
                                     encoderLabel(bcid), bad)));
    if (gtin.size() != 13 && gtin.size() != 14)
        return badLength(bcid, expectedLengthText(bcid), gtin.size());
    if (gtin.size() == 14) {
        const QChar expected(u'0' + gs1CheckDigit(QStringView(gtin).left(13)));
        if (gtin[13] != expected)
            return badCheckDigit(bcid, gtin[13], expected, 13);
    }
    // DataBar Limited has room only for GTINs starting with 0 or 1, so a larger first digit is
    // refused here with a clear message.
    if (bcid == u"databarlimited"_s && gtin.size() == 14 && gtin[0] > u'1')
        return fail(encoderError(bcid, u"badIndicator",
                                 u"GS1 DataBar Limited 的 GTIN 第 1 位只能是 0 或 1，输入的是 %1。"_s.arg(gtin[0])));
    return gtin.left(13).toLatin1();
}

/// Fixed-length numeric AIs that end in a GS1 check digit, with their data length.
qsizetype checkedAiLength(QStringView ai)
{
    // The lengths include the check digit, which is the last one; 0 tells the caller that the AI
    // has none to verify.
    if (ai == u"00"_s || ai == u"8017"_s || ai == u"8018"_s)
        return 18;
    if (ai == u"01"_s || ai == u"02"_s)
        return 14;
    if (ai.size() == 3 && ai.startsWith(u"41"_s) && ai[2] >= u'0' && ai[2] <= u'7')
        return 13;
    return 0;
}

/// The digit count of AIs whose data is a fixed number of digits (dates, measures,
/// GTIN, SSCC, GLN), 0 for the others.
qsizetype fixedNumericAiLength(QStringView ai)
{
    // The AIs with a check digit are a subset of the fixed-length ones, so their lengths come from
    // one place and the two functions cannot disagree.
    if (const qsizetype checked = checkedAiLength(ai))
        return checked;
    if (ai.size() == 2 && ai[0] == u'1' && ai[1] >= u'1' && ai[1] <= u'7')
        return 6; // dates YYMMDD
    if (ai == u"20"_s)
        return 2;
    // Covers 3100 to 3699. The fourth digit only places the decimal point, so 3103 and 3102 both
    // take six digits.
    if (ai.size() == 4 && ai[0] == u'3' && ai[1] >= u'1' && ai[1] <= u'6')
        return 6; // measures with the decimal point position as fourth digit
    return 0;
}

/// The numeric fields and check digits inside GS1 data ("(01)09521234543213(10)…"):
/// zint checks the structure of the AIs but not every check digit and numeric field.
Status checkGs1CheckDigits(QStringView bcid, const QByteArray& data)
{
    // Captures the AI between the brackets and its value up to the next opening bracket.
    // "(01)09521234543213(10)ABC" gives 01 with 14 digits, which are verified, and 10 with ABC,
    // which has no fixed length and passes.
    static const QRegularExpression element(uR"(\((\d{2,4})\)([^(]*))"_s);
    const QString text = QString::fromUtf8(data);
    for (auto it = element.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString ai = match.captured(1);
        const QString value = match.captured(2);
        if (const qsizetype digits = fixedNumericAiLength(ai); digits > 0) {
            // Tested before the length, so a stray letter is named instead of being counted as a
            // digit. An empty value has no offender and is reported as length 0.
            if (const QString bad = firstNonDigit(value); !bad.isEmpty())
                return fail(encoderError(bcid, u"GS1badCharacter",
                                         u"应用标识符 (%1) 的数据须为 %2 位数字，“%3”不是数字。"_s.arg(ai).arg(digits).arg(bad)));
            if (value.size() != digits)
                return fail(encoderError(bcid, u"GS1badLength",
                                         u"应用标识符 (%1) 的数据须为 %2 位数字，输入的是 %3 位。"_s.arg(ai).arg(digits).arg(
                                             value.size())));
        }
        const qsizetype length = checkedAiLength(ai);
        // Past the block above, a value of a checked AI is known to be complete and numeric; what
        // is passed over here are AIs without a check digit.
        if (length == 0 || value.size() != length || !allDigits(value))
            continue;
        const QChar expected(u'0' + gs1CheckDigit(QStringView(value).left(length - 1)));
        if (value[length - 1] != expected)
            return fail(encoderError(bcid, u"GS1badCheckDigit",
                                     u"应用标识符 (%1) 的校验位应为 %2，输入的是 %3；请改正最后一位。"_s.arg(
                                         ai, QString(expected), QString(value[length - 1]))));
    }
    return {};
}

/// Code 39 and Code 93 take digits, capitals, space and - . $ / + %; BWIPP refuses
/// anything else (zint would silently turn small letters into capitals).
Status checkCode39Characters(QStringView bcid, const QByteArray& data)
{
    static const QByteArray allowed = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ -.$/+%";
    for (const char c : data) {
        if (!allowed.contains(c)) {
            // Control characters and bytes from 0x7F up would be invisible or meaningless in a
            // message, so they appear as hex: a line feed shows as \x0a. The check sees bytes, so
            // é in UTF-8 is reported by its first one, \xc3.
            const QString shown = uchar(c) < 0x20 || uchar(c) >= 0x7F
                                      ? u"\\x%1"_s.arg(uchar(c), 2, 16, QChar(u'0'))
                                      : QString(QChar(uchar(c)));
            return badCharacter(bcid, shown);
        }
    }
    return {};
}

/// A character of Chinese writing: a Han ideograph, or CJK punctuation and full-width forms.
bool isChineseCharacter(char32_t c)
{
    // The script test alone would miss marks such as the full stop 。 (U+3002), hence the two added
    // ranges.
    return QChar::script(c) == QChar::Script_Han || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}

/// Code 128 carries bytes, and scanners read those above 127 as ISO 8859-1: a character beyond
/// ASCII sent as UTF-8 reads back as other letters. Refused, unless `binarytext` sends it as the
/// one byte a scanner reads it as.
Status checkCode128Characters(QStringView bcid, const QString& content, bool binaryText)
{
    // With binarytext, contentBytes decides instead: it takes characters up to U+00FF and refuses
    // the rest.
    if (binaryText)
        return {};
    // Walks code points rather than UTF-16 units, so an ideograph outside the basic plane is
    // recognised and shown whole, not as half a surrogate pair.
    for (const char32_t c : content.toUcs4()) {
        if (c < 0x80)
            continue;
        const QString shown = QString::fromUcs4(&c, 1);
        if (isChineseCharacter(c))
            return fail(encoderError(bcid, u"badCharacter",
                                     u"Code 128 不能编码中文字符，“%1”等中文内容请改用 QR Code 等二维码。"_s.arg(shown)));
        return fail(encoderError(bcid, u"badCharacter",
                                 u"Code 128 只能输入 ASCII 字符（字母、数字、常用符号），“%1”无法编码；西文字母可在自定义参数中打开 binarytext 按单字节编码。"_s
                                     .arg(shown)));
    }
    return {};
}

} // namespace

Result<QByteArray> contentBytes(const QString& content, bool binaryText)
{
    if (!binaryText)
        return content.toUtf8();
    QByteArray bytes;
    bytes.reserve(content.size());
    // Code points up to U+00FF map straight to the byte of the same value: é, U+00E9, becomes the
    // single byte E9, where UTF-8 would give C3 A9. A surrogate pair counts as one character and
    // is reported with its full code.
    for (const char32_t c : content.toUcs4()) {
        if (c > 0xFF)
            return fail(u"Character U+%1 cannot be sent as one byte (binarytext)"_s
                            .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0')));
        bytes.append(char(c));
    }
    return bytes;
}

// Scans once from left to right and does not look at its own output again, so "^094065" yields the
// text "^065" and not the letter A.
QByteArray parseOrdinals(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Three digits must follow the caret within the data. "^065B" becomes "AB"; "^256", "^65"
        // and a caret at the end stay as they are.
        if (bytes[i] == '^' && i + 3 < bytes.size() && std::isdigit(uchar(bytes[i + 1]))
            && std::isdigit(uchar(bytes[i + 2])) && std::isdigit(uchar(bytes[i + 3]))) {
            const int value = (bytes[i + 1] - '0') * 100 + (bytes[i + 2] - '0') * 10 + (bytes[i + 3] - '0');
            if (value <= 255) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(bytes[i]);
    }
    return out;
}

Result<EncoderInput> encoderInputFor(const BwippSymbology& symbology, const QString& content,
                                     const EncoderOptions& options)
{
    // These three forms take the text itself and return here, so the binarytext and parse options
    // have no effect on them.
    switch (symbology.input) {
    case BwippInputForm::EanUpc:
        return eanUpcInput(symbology.bcid, content);
    case BwippInputForm::Isbn:
        return isbnInput(content);
    case BwippInputForm::Issn:
        return issnInput(content);
    default:
        break;
    }

    // Has to look at the characters before they become bytes, because afterwards é would be two
    // UTF-8 bytes and could no longer be named in the message.
    if (symbology.bcid == u"code128"_s) {
        if (const Status ascii = checkCode128Characters(symbology.bcid, content, optionFlag(options, u"binarytext")); !ascii)
            return fail(ascii.error());
    }
    Result<QByteArray> bytes = contentBytes(content, optionFlag(options, u"binarytext"));
    if (!bytes)
        return fail(bytes.error());
    // Runs after the conversion to bytes, so an ordinal above 127 stays one byte and is not
    // expanded into UTF-8.
    QByteArray data = optionFlag(options, u"parse") ? parseOrdinals(*bytes) : *bytes;
    // The checks that follow may therefore rely on at least one byte being present.
    if (data.isEmpty())
        return fail(encoderError(symbology.bcid, u"empty", u"内容为空，请输入要编码的内容。"_s));
    if (symbology.input == BwippInputForm::DataBarGtin) {
        Result<QByteArray> gtin = dataBarGtin(symbology.bcid, data);
        if (!gtin)
            return fail(gtin.error());
        data = *gtin;
    }
    // Like the GTIN step above, this replaces the data with the bare 13 digits.
    if (symbology.input == BwippInputForm::Itf14) {
        Result<QByteArray> digits = itf14Digits(data);
        if (!digits)
            return fail(digits.error());
        data = *digits;
    }
    // Only verifies: GS1 data goes on unchanged, with its brackets and check digits.
    if (symbology.input == BwippInputForm::Gs1) {
        if (Status checked = checkGs1CheckDigits(symbology.bcid, data); !checked)
            return fail(checked.error());
    }
    // Runs on the final bytes, so characters produced by parse are checked too.
    if (symbology.bcid == u"code39"_s || symbology.bcid == u"code93"_s) {
        if (Status checked = checkCode39Characters(symbology.bcid, data); !checked)
            return fail(checked.error());
    }
    // The headline stays empty here; only the ISBN and ISSN paths fill it.
    return EncoderInput{std::move(data), {}};
}

} // namespace mazhou::render
