#include "render/barcode/EncoderInput.h"

#include "render/barcode/OptionValues.h"

#include <QRegularExpression>
#include <algorithm>
#include <cctype>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

bool allDigits(QStringView text)
{
    return !text.isEmpty() && std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

/// Splits "main add-on" (BWIPP's space) or "main+add-on" (zint's plus).
std::pair<QString, QString> splitAddOn(const QString& text)
{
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

Result<EncoderInput> eanUpcInput(QStringView bcid, const QString& content)
{
    const auto [main, addOn] = splitAddOn(content.trimmed());
    // zint's EAN takes any length from 1 to 13 and picks EAN-8 or EAN-13 by it;
    // BWIPP's encoders take only their own lengths.
    if (allDigits(main)) {
        if (bcid == u"ean13"_s && main.size() != 12 && main.size() != 13)
            return fail(u"EAN-13 takes 12 or 13 digits (found %1)"_s.arg(main.size()));
        if (bcid == u"ean8"_s && main.size() != 7 && main.size() != 8)
            return fail(u"EAN-8 takes 7 or 8 digits (found %1)"_s.arg(main.size()));
    }
    return EncoderInput{joinAddOn(main, addOn), {}};
}

QChar isbn10Check(QStringView nineDigits)
{
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (nineDigits[i].unicode() - u'0') * (10 - i);
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? u'X' : QChar(u'0' + check);
}

Result<EncoderInput> isbnInput(const QString& content)
{
    const auto [typed, addOn] = splitAddOn(content.trimmed());
    QString digits = typed;
    digits.remove(u'-');
    digits = digits.toUpper();
    const QString headline = u"ISBN "_s + typed;

    const bool tenForm = (digits.size() == 10 && allDigits(digits.left(9))
                          && (digits[9] == u'X' || digits[9].isDigit()))
                         || (digits.size() == 9 && allDigits(digits));
    if (tenForm) {
        if (digits.size() == 10 && digits[9] != isbn10Check(digits.left(9)))
            return fail(u"Invalid ISBN check digit '%1', expecting '%2'"_s.arg(digits[9]).arg(isbn10Check(digits.left(9))));
        return EncoderInput{joinAddOn(u"978"_s + digits.left(9), addOn), headline};
    }
    if (!allDigits(digits) || (digits.size() != 12 && digits.size() != 13))
        return fail(u"ISBN takes 9, 10, 12 or 13 digits (found %1)"_s.arg(digits.size()));
    if (!digits.startsWith(u"978"_s) && !digits.startsWith(u"979"_s))
        return fail(u"ISBN-13 must begin with 978 or 979"_s);
    // zint checks the EAN-13 check digit of a 13-digit ISBN itself.
    return EncoderInput{joinAddOn(digits, addOn), headline};
}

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
    // "1234-567X", then optionally the 2-digit sequence variant, then an add-on.
    const QStringList parts = content.trimmed().split(QRegularExpression(u"[ +]+"_s), Qt::SkipEmptyParts);
    const QString typed = parts.value(0);
    QString issn = typed;
    issn.remove(u'-');
    issn = issn.toUpper();
    if (issn.size() != 8 || !allDigits(issn.left(7)) || !(issn[7].isDigit() || issn[7] == u'X'))
        return fail(u"ISSN takes 8 characters as 1234-567X"_s);
    if (issn[7] != issnCheck(issn.left(7)))
        return fail(u"Invalid ISSN check digit '%1', expecting '%2'"_s.arg(issn[7]).arg(issnCheck(issn.left(7))));
    const QString variant = parts.size() > 1 ? parts[1] : u"00"_s;
    if (variant.size() != 2 || !allDigits(variant))
        return fail(u"ISSN sequence variant must be 2 digits"_s);
    const QString addOn = parts.size() > 2 ? parts[2] : QString();
    return EncoderInput{joinAddOn(u"977"_s + issn.left(7) + variant, addOn), u"ISSN "_s + typed};
}

/// ITF-14 with its check digit: zint computes it from 13 digits, so a typed 14th is verified here.
Result<QByteArray> itf14Digits(const QByteArray& bytes)
{
    const QByteArray digits = bytes.trimmed();
    if (digits.size() != 14 || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return digits;
    int sum = 0;
    for (int i = 0; i < 13; ++i)
        sum += (digits[i] - '0') * (i % 2 == 0 ? 3 : 1);
    const char check = char('0' + (10 - sum % 10) % 10);
    if (digits[13] != check)
        return fail(u"Invalid check digit '%1', expecting '%2'"_s.arg(QChar(digits[13])).arg(QChar(check)));
    return digits.left(13);
}

QByteArray dataBarGtin(const QByteArray& bytes)
{
    QByteArray gtin = bytes.trimmed();
    if (gtin.startsWith("(01)"))
        gtin.remove(0, 4);
    return gtin;
}

} // namespace

Result<QByteArray> contentBytes(const QString& content, bool binaryText)
{
    if (!binaryText)
        return content.toUtf8();
    QByteArray bytes;
    bytes.reserve(content.size());
    for (const char32_t c : content.toUcs4()) {
        if (c > 0xFF)
            return fail(u"Character U+%1 cannot be sent as one byte (binarytext)"_s
                            .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0')));
        bytes.append(char(c));
    }
    return bytes;
}

QByteArray parseOrdinals(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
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

    Result<QByteArray> bytes = contentBytes(content, optionFlag(options, u"binarytext"));
    if (!bytes)
        return fail(bytes.error());
    QByteArray data = optionFlag(options, u"parse") ? parseOrdinals(*bytes) : *bytes;
    if (symbology.input == BwippInputForm::DataBarGtin)
        data = dataBarGtin(data);
    if (symbology.input == BwippInputForm::Itf14) {
        Result<QByteArray> digits = itf14Digits(data);
        if (!digits)
            return fail(digits.error());
        data = *digits;
    }
    return EncoderInput{std::move(data), {}};
}

} // namespace mazhou::render
