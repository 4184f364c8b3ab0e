#include "workbook/NumberFormat.h"

#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace mazhou::workbook {

namespace {

// ---------------------------------------------------------------------------------------------
// Decimal rounding as the spreadsheet does it: 15 significant digits, then halves up.

/// The integer and fraction digits of `magnitude` × 10^-shift rounded to `decimals` places.
/// The integer part has no leading zeros and is empty for zero.
struct FixedDigits {
    std::string integer;
    std::string fraction;
};

FixedDigits splitFixed(double magnitude, int decimals, int shift = 0)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", magnitude);
    const std::string text = buffer;
    const size_t e = text.find('e');
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2); // 15 digits
    const int exponent = std::stoi(text.substr(e + 1));

    int integerLength = exponent + 1 - shift;
    if (integerLength < 0) {
        digits.insert(0, size_t(-integerLength), '0');
        integerLength = 0;
    }
    const size_t keep = size_t(integerLength + decimals);
    if (digits.size() < keep)
        digits.append(keep - digits.size(), '0');
    const bool roundUp = digits.size() > keep && digits[keep] >= '5';
    digits.resize(keep);
    if (roundUp) {
        int i = int(keep) - 1;
        for (; i >= 0 && digits[size_t(i)] == '9'; --i)
            digits[size_t(i)] = '0';
        if (i >= 0) {
            ++digits[size_t(i)];
        } else {
            digits.insert(0, 1, '1');
            ++integerLength;
        }
    }
    FixedDigits result{digits.substr(0, size_t(integerLength)), digits.substr(size_t(integerLength))};
    const size_t firstNonZero = result.integer.find_first_not_of('0');
    result.integer = firstNonZero == std::string::npos ? std::string() : result.integer.substr(firstNonZero);
    return result;
}

/// The decimal exponent of `magnitude` (> 0) after rounding to 15 significant digits.
int decimalExponent(double magnitude)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", magnitude);
    return std::stoi(std::string(buffer).substr(std::string(buffer).find('e') + 1));
}

QString stripTrailingZeros(std::string fraction)
{
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return QString::fromStdString(fraction);
}

QString exponentText(int exponent, int minimumDigits, bool alwaysSign)
{
    QString digits = QString::number(std::abs(exponent)).rightJustified(minimumDigits, u'0');
    if (exponent < 0)
        return u'-' + digits;
    return alwaysSign ? u'+' + digits : digits;
}

// ---------------------------------------------------------------------------------------------
// Format codes: sections and tokens.

enum class TokenKind {
    Literal,      // text shown as it is
    Digit,        // 0 # ?
    Point,        // decimal point
    Comma,        // thousands separator or scaling
    Percent,
    Exponent,     // E+ / E- (text holds "+" or "-")
    Slash,        // fraction bar
    General,      // the word General inside a section
    TextAt,       // @
    DatePart,     // y m d h s, elapsed [h] [m] [s], weekday aaa; text holds the code in lower case
    AmPm,         // AM/PM, A/P, 上午/下午; text holds the code as written
    SubSecond,    // .0 .00 .000 after seconds; text holds the zeros
};

struct Token {
    TokenKind kind;
    QString text;
};

struct Condition {
    QString op; // "<", "<=", ">", ">=", "=", "<>"
    double operand = 0;

    bool holds(double value) const
    {
        if (op == u"<"_s) return value < operand;
        if (op == u"<="_s) return value <= operand;
        if (op == u">"_s) return value > operand;
        if (op == u">="_s) return value >= operand;
        if (op == u"<>"_s) return value != operand;
        return value == operand;
    }
};

struct Section {
    QList<Token> tokens;
    std::optional<Condition> condition;
    bool isDate = false;
    bool hasText = false;
};

/// Splits a format code at the semicolons that are not quoted, escaped or bracketed.
QStringList splitSections(const QString& code)
{
    QStringList sections;
    QString current;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? code.size() - 1 : end;
            current += code.mid(i, stop - i + 1);
            i = stop;
        } else if ((c == u'\\' || c == u'_' || c == u'*') && i + 1 < code.size()) {
            current += code.mid(i, 2);
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            const qsizetype stop = end < 0 ? code.size() - 1 : end;
            current += code.mid(i, stop - i + 1);
            i = stop;
        } else if (c == u';') {
            sections.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    sections.append(current);
    return sections;
}

std::optional<Condition> parseCondition(const QString& bracket)
{
    static const QStringList operators{u"<="_s, u">="_s, u"<>"_s, u"<"_s, u">"_s, u"="_s};
    for (const QString& op : operators) {
        if (bracket.startsWith(op)) {
            bool ok = false;
            const double operand = bracket.mid(op.size()).trimmed().toDouble(&ok);
            if (ok)
                return Condition{op, operand};
        }
    }
    return std::nullopt;
}

bool isDateLetter(QChar c)
{
    switch (c.toLower().unicode()) {
    case u'y': case u'm': case u'd': case u'h': case u's':
        return true;
    default:
        return false;
    }
}

/// True when a section shows a date or a time: it has a date letter, or an elapsed [h] [m] [s],
/// outside quotes, escapes and the words General and AM/PM.
bool looksLikeDate(const QString& section)
{
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            i = end < 0 ? section.size() : end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = section.indexOf(u']', i + 1);
            const QString inside = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1).toLower();
            if (!inside.isEmpty() && (inside.count(u'h') == inside.size() || inside.count(u'm') == inside.size()
                                      || inside.count(u's') == inside.size()))
                return true;
            i = end < 0 ? section.size() : end;
        } else if (section.mid(i, 7).compare(u"General"_s, Qt::CaseInsensitive) == 0) {
            i += 6;
        } else if (section.mid(i, 5).compare(u"AM/PM"_s, Qt::CaseInsensitive) == 0) {
            i += 4;
        } else if (isDateLetter(c) || section.mid(i, 3).compare(u"aaa"_s, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

void appendLiteral(QList<Token>& tokens, const QString& text)
{
    if (!tokens.isEmpty() && tokens.last().kind == TokenKind::Literal)
        tokens.last().text += text;
    else
        tokens.append({TokenKind::Literal, text});
}

Section parseSection(const QString& code)
{
    Section section;
    section.isDate = looksLikeDate(code);
    QList<Token>& tokens = section.tokens;
    bool afterSeconds = false; // a point after seconds starts fractional seconds

    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        const QChar lower = c.toLower();
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? code.size() : end;
            appendLiteral(tokens, code.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == u'\\') {
            if (i + 1 < code.size())
                appendLiteral(tokens, code.mid(++i, 1));
        } else if (c == u'_') {
            ++i;
            appendLiteral(tokens, u" "_s);
        } else if (c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            const qsizetype stop = end < 0 ? code.size() : end;
            const QString inside = code.mid(i + 1, stop - i - 1);
            const QString insideLower = inside.toLower();
            i = stop;
            if (inside.startsWith(u'$')) {
                // Currency and locale tag [$¥-804]: the symbol before the dash is shown.
                const qsizetype dash = inside.indexOf(u'-');
                appendLiteral(tokens, inside.mid(1, dash < 0 ? -1 : dash - 1));
            } else if (!insideLower.isEmpty() && (insideLower.count(u'h') == insideLower.size()
                                                  || insideLower.count(u'm') == insideLower.size()
                                                  || insideLower.count(u's') == insideLower.size())) {
                tokens.append({TokenKind::DatePart, u'[' + insideLower + u']'});
                afterSeconds = insideLower.startsWith(u's');
            } else if (auto condition = parseCondition(inside)) {
                section.condition = condition;
            } // colours ([Red], [Color10]) and other tags change nothing in the text
        } else if (code.mid(i, 7).compare(u"General"_s, Qt::CaseInsensitive) == 0) {
            tokens.append({TokenKind::General, {}});
            i += 6;
        } else if (section.isDate && code.mid(i, 5).compare(u"AM/PM"_s, Qt::CaseInsensitive) == 0) {
            tokens.append({TokenKind::AmPm, u"AM/PM"_s});
            i += 4;
        } else if (section.isDate && code.mid(i, 3).compare(u"A/P"_s, Qt::CaseInsensitive) == 0) {
            tokens.append({TokenKind::AmPm, code.mid(i, 3)});
            i += 2;
        } else if (section.isDate && code.mid(i, 5) == u"上午/下午"_s) {
            tokens.append({TokenKind::AmPm, u"上午/下午"_s});
            i += 4;
        } else if (section.isDate && (isDateLetter(c) || lower == u'e' || lower == u'a')) {
            qsizetype end = i;
            while (end < code.size() && code[end].toLower() == lower)
                ++end;
            QString part = code.mid(i, end - i).toLower();
            if (lower == u'e')
                part = u"yyyy"_s;
            if (lower == u'a' && part.size() < 3) {
                appendLiteral(tokens, code.mid(i, end - i));
            } else {
                tokens.append({TokenKind::DatePart, part});
                afterSeconds = lower == u's';
            }
            i = end - 1;
        } else if (section.isDate && c == u'.' && afterSeconds && i + 1 < code.size() && code[i + 1] == u'0') {
            qsizetype end = i + 1;
            while (end < code.size() && code[end] == u'0')
                ++end;
            tokens.append({TokenKind::SubSecond, code.mid(i + 1, end - i - 1)});
            i = end - 1;
        } else if (!section.isDate && (c == u'0' || c == u'#' || c == u'?')) {
            tokens.append({TokenKind::Digit, QString(c)});
        } else if (!section.isDate && c == u'.') {
            tokens.append({TokenKind::Point, {}});
        } else if (!section.isDate && c == u',') {
            tokens.append({TokenKind::Comma, {}});
        } else if (!section.isDate && c == u'%') {
            tokens.append({TokenKind::Percent, {}});
        } else if (!section.isDate && lower == u'e' && i + 1 < code.size() && (code[i + 1] == u'+' || code[i + 1] == u'-')) {
            tokens.append({TokenKind::Exponent, code.mid(++i, 1)});
        } else if (!section.isDate && c == u'/') {
            tokens.append({TokenKind::Slash, {}});
        } else if (c == u'@') {
            tokens.append({TokenKind::TextAt, {}});
            section.hasText = true;
        } else {
            appendLiteral(tokens, QString(c));
        }
    }
    return section;
}

QList<Section> parseFormat(const QString& code)
{
    QList<Section> sections;
    for (const QString& text : splitSections(code))
        sections.append(parseSection(text));
    return sections;
}

// ---------------------------------------------------------------------------------------------
// Numbers.

/// Renders the integer digits `digits` (no leading zeros, empty for zero) into the placeholders
/// `placeholders` ("0", "#", "?" each), with thousands separators when `grouping`.
/// Returns one text per placeholder; the first also takes the digits that do not fit.
QStringList integerPlaceholderTexts(const std::string& digits, const QStringList& placeholders, bool grouping)
{
    const qsizetype count = placeholders.size();
    const qsizetype length = qsizetype(digits.size());
    QStringList texts;
    for (qsizetype j = 0; j < count; ++j) {
        const qsizetype fromRight = count - 1 - j; // position of this placeholder from the right
        const qsizetype index = length - 1 - fromRight;
        QString text;
        if (j == 0 && index > 0) {
            for (qsizetype k = 0; k < index; ++k) {
                text += QChar(digits[size_t(k)]);
                const qsizetype position = length - 1 - k;
                if (grouping && position % 3 == 0)
                    text += u',';
            }
        }
        QChar shown;
        if (index >= 0)
            shown = QChar(digits[size_t(index)]);
        else if (placeholders[j] == u"0"_s)
            shown = u'0';
        else if (placeholders[j] == u"?"_s)
            shown = u' ';
        if (!shown.isNull()) {
            text += shown;
            if (grouping && fromRight > 0 && fromRight % 3 == 0 && shown != u' ')
                text += u',';
        }
        texts.append(text);
    }
    return texts;
}

/// The best fraction n/d of `fractionPart` (0 ≤ x < 1) with d < 10^digits, or with d = fixed.
std::pair<long long, long long> bestFraction(double fractionPart, int digits, long long fixedDenominator)
{
    if (fixedDenominator > 0)
        return {std::llround(fractionPart * double(fixedDenominator)), fixedDenominator};
    const long long limit = static_cast<long long>(std::pow(10, std::clamp(digits, 1, 4))) - 1;
    long long bestNumerator = 0, bestDenominator = 1;
    double bestError = fractionPart;
    for (long long d = 1; d <= limit; ++d) {
        const long long n = std::llround(fractionPart * double(d));
        const double error = std::abs(fractionPart - double(n) / double(d));
        if (error < bestError - 1e-12) {
            bestError = error;
            bestNumerator = n;
            bestDenominator = d;
        }
    }
    return {bestNumerator, bestDenominator};
}

QString renderFraction(double magnitude, const QList<Token>& tokens, qsizetype slash)
{
    // Denominator: placeholders give its greatest digit count, written digits fix it.
    QString denominatorCode;
    qsizetype afterDenominator = slash + 1;
    for (; afterDenominator < tokens.size(); ++afterDenominator) {
        const Token& token = tokens[afterDenominator];
        if (token.kind == TokenKind::Digit)
            denominatorCode += token.text;
        else if (token.kind == TokenKind::Literal && !token.text.isEmpty() && token.text[0].isDigit()) {
            qsizetype n = 0;
            while (n < token.text.size() && token.text[n].isDigit())
                ++n;
            denominatorCode += token.text.left(n);
            if (n < token.text.size())
                break;
        } else
            break;
    }
    bool fixedOk = false;
    const long long fixedDenominator = denominatorCode.contains(QRegularExpression(u"[1-9]"_s)) ? denominatorCode.toLongLong(&fixedOk) : 0;

    // Numerator: the placeholders right before the bar; an integer part before them, if any.
    qsizetype numeratorStart = slash;
    while (numeratorStart > 0 && tokens[numeratorStart - 1].kind == TokenKind::Digit)
        --numeratorStart;
    bool hasIntegerPart = false;
    for (qsizetype i = 0; i < numeratorStart; ++i)
        hasIntegerPart = hasIntegerPart || tokens[i].kind == TokenKind::Digit;

    double whole = hasIntegerPart ? std::floor(magnitude) : 0;
    auto [numerator, denominator] = bestFraction(magnitude - whole, int(denominatorCode.size()), fixedOk ? fixedDenominator : 0);
    if (numerator == denominator && hasIntegerPart) {
        whole += 1;
        numerator = 0;
    }

    QString suffix;
    for (qsizetype i = afterDenominator; i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Literal)
            suffix += tokens[i].text;
    }
    const QString wholeText = QString::number(static_cast<long long>(whole));
    if (numerator == 0)
        return (hasIntegerPart ? wholeText : u"0"_s) + suffix;
    const QString fraction = QString::number(numerator) + u'/' + QString::number(denominator);
    if (hasIntegerPart && whole != 0)
        return wholeText + u' ' + fraction + suffix;
    return fraction + suffix;
}

/// A number section applied to `magnitude` (≥ 0; the caller adds a sign where one is due).
QString renderNumber(double magnitude, const Section& section)
{
    const QList<Token>& tokens = section.tokens;

    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // Beyond 15 digits a fraction has nothing left to show.
        if (tokens[i].kind == TokenKind::Slash)
            return magnitude < 1e15 ? renderFraction(magnitude, tokens, i) : formatGeneral(magnitude);
    }

    // Locate the parts: integer placeholders, the point, fraction placeholders, the exponent.
    qsizetype point = -1, exponent = -1;
    int percents = 0;
    bool hasDigits = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        switch (tokens[i].kind) {
        case TokenKind::Point: if (point < 0 && exponent < 0) point = i; break;
        case TokenKind::Exponent: if (exponent < 0) exponent = i; break;
        case TokenKind::Percent: ++percents; break;
        case TokenKind::Digit: hasDigits = true; break;
        default: break;
        }
    }
    const qsizetype mantissaEnd = exponent < 0 ? tokens.size() : exponent;
    const qsizetype integerEnd = point < 0 ? mantissaEnd : point;

    QStringList integerPlaceholders, fractionPlaceholders, exponentPlaceholders;
    bool grouping = false;
    int scaling = 0;
    for (qsizetype i = 0; i < mantissaEnd; ++i) {
        if (tokens[i].kind == TokenKind::Digit)
            (i < integerEnd ? integerPlaceholders : fractionPlaceholders).append(tokens[i].text);
        if (tokens[i].kind == TokenKind::Comma && i < integerEnd) {
            // Between placeholders: thousands; after the last one: ÷ 1000 each.
            bool digitBefore = false, digitAfter = false;
            for (qsizetype k = 0; k < i; ++k) digitBefore = digitBefore || tokens[k].kind == TokenKind::Digit;
            for (qsizetype k = i + 1; k < integerEnd; ++k) digitAfter = digitAfter || tokens[k].kind == TokenKind::Digit;
            if (digitBefore && digitAfter)
                grouping = true;
            else if (digitBefore)
                ++scaling;
        }
    }
    for (qsizetype i = exponent + 1; exponent >= 0 && i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Digit)
            exponentPlaceholders.append(tokens[i].text);
    }

    double value = magnitude * std::pow(100.0, percents) / std::pow(1000.0, scaling);
    if (!std::isfinite(value))
        return u"#NUM!"_s;
    if (!hasDigits) {
        // Only literals (and maybe General): the value appears where General stands.
        QString text;
        for (const Token& token : tokens) {
            if (token.kind == TokenKind::General)
                text += formatGeneral(value);
            else if (token.kind == TokenKind::Literal)
                text += token.text;
            else if (token.kind == TokenKind::Percent)
                text += u'%';
        }
        return text;
    }

    const int decimals = int(fractionPlaceholders.size());
    FixedDigits digits;
    int exponentValue = 0;
    if (exponent >= 0) {
        const int integerCount = int(integerPlaceholders.size());
        const bool engineering = integerCount > 1 && integerPlaceholders.first() == u"#"_s;
        auto chooseExponent = [&](int decimalExp) {
            if (engineering) {
                const int step = integerCount;
                return int(std::floor(double(decimalExp) / step)) * step;
            }
            return integerCount == 0 ? decimalExp + 1 : decimalExp - (integerCount - 1);
        };
        if (value > 0) {
            int decimalExp = decimalExponent(value);
            exponentValue = chooseExponent(decimalExp);
            digits = splitFixed(value, decimals, exponentValue);
            if (!engineering && int(digits.integer.size()) > std::max(integerCount, 1)) {
                exponentValue = chooseExponent(decimalExp + 1);
                digits = splitFixed(value, decimals, exponentValue);
            }
        } else {
            digits = splitFixed(0, decimals);
        }
    } else {
        digits = splitFixed(value, decimals);
    }

    // Fraction digits: trailing zeros shown by 0, hidden by #, blank for ?.
    qsizetype lastSignificant = -1;
    for (qsizetype i = 0; i < qsizetype(digits.fraction.size()); ++i) {
        if (digits.fraction[size_t(i)] != '0')
            lastSignificant = i;
    }
    const QStringList integerTexts = integerPlaceholderTexts(digits.integer, integerPlaceholders, grouping);

    QString text;
    qsizetype integerIndex = 0, fractionIndex = 0, exponentIndex = 0;
    bool exponentWritten = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        switch (token.kind) {
        case TokenKind::Literal: text += token.text; break;
        case TokenKind::Percent: text += u'%'; break;
        case TokenKind::Point: if (i == point) text += u'.'; break;
        case TokenKind::General: text += formatGeneral(value); break;
        case TokenKind::Exponent:
            text += u'E';
            if (exponentValue < 0)
                text += u'-';
            else if (token.text == u"+"_s)
                text += u'+';
            break;
        case TokenKind::Digit:
            if (i < integerEnd) {
                text += integerTexts[integerIndex++];
            } else if (i < mantissaEnd) {
                const QChar digit = QChar(digits.fraction[size_t(fractionIndex)]);
                if (fractionIndex <= lastSignificant || token.text == u"0"_s)
                    text += digit;
                else if (token.text == u"?"_s)
                    text += u' ';
                ++fractionIndex;
            } else if (!exponentWritten) {
                text += exponentText(std::abs(exponentValue), int(exponentPlaceholders.size()), false);
                exponentWritten = true;
                ++exponentIndex;
            }
            break;
        default: break;
        }
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Dates and times.

constexpr double kLastSerial = 2958466.0; // 10000-01-01 in the 1900 system

struct DateTimeParts {
    int year = 1900, month = 1, day = 0, weekday = 0; // weekday 0 = Sunday
    long long hour = 0, minute = 0, second = 0, subsecond = 0; // of the day
    long long totalSeconds = 0; // whole seconds since day 0, for elapsed times
};

DateTimeParts dateTimeParts(double serial, int subsecondDigits)
{
    const long long unitsPerSecond = static_cast<long long>(std::pow(10, subsecondDigits));
    const long long unitsPerDay = 86400LL * unitsPerSecond;
    const long long units = std::llround(serial * double(unitsPerDay));
    const long long days = units / unitsPerDay;
    const long long ofDay = units % unitsPerDay;

    DateTimeParts parts;
    parts.subsecond = ofDay % unitsPerSecond;
    const long long seconds = ofDay / unitsPerSecond;
    parts.hour = seconds / 3600;
    parts.minute = seconds / 60 % 60;
    parts.second = seconds % 60;
    parts.totalSeconds = units / unitsPerSecond;

    // Serial 60 is the spreadsheet's 1900-02-29, a day that never was; day 0 is 1900-01-00.
    if (days == 0) {
        parts.weekday = 6;
    } else if (days == 60) {
        parts.month = 2;
        parts.day = 29;
        parts.weekday = 3;
    } else {
        const QDate date = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
        parts.year = date.year();
        parts.month = date.month();
        parts.day = date.day();
        parts.weekday = days < 60 ? int(days % 7) : date.dayOfWeek() % 7;
    }
    return parts;
}

QString twoDigits(long long value) { return QString::number(value).rightJustified(2, u'0'); }

QString renderDate(double serial, const Section& section, DateSystem system)
{
    if (system == DateSystem::Date1904)
        serial += 1462; // 1904-01-01 in the 1900 system
    if (!(serial >= 0 && serial < kLastSerial))
        return formatGeneral(serial);

    int subsecondDigits = 0;
    bool twelveHour = false;
    for (const Token& token : section.tokens) {
        if (token.kind == TokenKind::SubSecond)
            subsecondDigits = std::max(subsecondDigits, int(std::min<qsizetype>(token.text.size(), 3)));
        twelveHour = twelveHour || token.kind == TokenKind::AmPm;
    }
    const DateTimeParts parts = dateTimeParts(serial, subsecondDigits);

    // "m" means minutes right after an hour or right before a second, else the month.
    const QList<Token>& tokens = section.tokens;
    auto neighbourPart = [&](qsizetype from, int step) -> QString {
        for (qsizetype i = from + step; i >= 0 && i < tokens.size(); i += step) {
            if (tokens[i].kind == TokenKind::DatePart)
                return tokens[i].text;
        }
        return {};
    };

    static const char* const monthNames[] = {"January", "February", "March", "April", "May", "June", "July",
                                             "August", "September", "October", "November", "December"};
    static const char* const dayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const QString chineseDays[] = {u"日"_s, u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s};

    QString text;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        const QString& part = token.text;
        switch (token.kind) {
        case TokenKind::Literal: text += part; break;
        case TokenKind::TextAt: break;
        case TokenKind::General: text += formatGeneral(serial); break;
        case TokenKind::SubSecond:
            text += u'.' + QString::number(parts.subsecond).rightJustified(subsecondDigits, u'0').left(part.size())
                                .leftJustified(part.size(), u'0');
            break;
        case TokenKind::AmPm:
            if (part == u"上午/下午"_s)
                text += parts.hour < 12 ? u"上午"_s : u"下午"_s;
            else if (part.size() == 3)
                text += parts.hour < 12 ? part.left(1) : part.right(1);
            else
                text += parts.hour < 12 ? u"AM"_s : u"PM"_s;
            break;
        case TokenKind::DatePart: {
            const QChar letter = part.startsWith(u'[') ? part[1] : part[0];
            const qsizetype width = part.startsWith(u'[') ? part.size() - 2 : part.size();
            if (part.startsWith(u'[')) {
                const long long total = letter == u'h' ? parts.totalSeconds / 3600
                                      : letter == u'm' ? parts.totalSeconds / 60 : parts.totalSeconds;
                text += QString::number(total).rightJustified(width, u'0');
            } else if (letter == u'y') {
                text += width <= 2 ? twoDigits(parts.year % 100) : QString::number(parts.year);
            } else if (letter == u'm') {
                const QString before = neighbourPart(i, -1), after = neighbourPart(i, +1);
                const bool minutes = width <= 2 && (before.contains(u'h') || after.startsWith(u's') || after == u"[s]"_s
                                                     || after.startsWith(u"[s"_s));
                if (minutes)
                    text += width == 1 ? QString::number(parts.minute) : twoDigits(parts.minute);
                else if (width == 1)
                    text += QString::number(parts.month);
                else if (width == 2)
                    text += twoDigits(parts.month);
                else if (width == 3)
                    text += QString::fromLatin1(monthNames[parts.month - 1]).left(3);
                else if (width == 5)
                    text += QString::fromLatin1(monthNames[parts.month - 1]).left(1);
                else
                    text += QString::fromLatin1(monthNames[parts.month - 1]);
            } else if (letter == u'd') {
                if (width == 1)
                    text += QString::number(parts.day);
                else if (width == 2)
                    text += twoDigits(parts.day);
                else if (width == 3)
                    text += QString::fromLatin1(dayNames[parts.weekday]).left(3);
                else
                    text += QString::fromLatin1(dayNames[parts.weekday]);
            } else if (letter == u'a') {
                text += width == 3 ? chineseDays[parts.weekday] : u"星期"_s + chineseDays[parts.weekday];
            } else if (letter == u'h') {
                long long hour = parts.hour;
                if (twelveHour) {
                    hour %= 12;
                    if (hour == 0)
                        hour = 12;
                }
                text += width == 1 ? QString::number(hour) : twoDigits(hour);
            } else if (letter == u's') {
                text += width == 1 ? QString::number(parts.second) : twoDigits(parts.second);
            }
            break;
        }
        default:
            break;
        }
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Choosing the section.

struct Choice {
    const Section* section = nullptr;
    bool addSign = false; // the section was not written for negatives, so "-" goes in front
};

Choice chooseSection(const QList<Section>& all, double value)
{
    // Sections made for numbers: all but a trailing text section.
    QList<const Section*> numeric;
    for (const Section& section : all) {
        if (numeric.size() < 3 && !(section.hasText && &section != &all.first()))
            numeric.append(&section);
    }
    if (numeric.isEmpty() || (numeric.size() == 1 && numeric.first()->hasText))
        return {};

    const bool anyCondition = std::any_of(numeric.begin(), numeric.end(), [](const Section* s) { return s->condition.has_value(); });
    if (anyCondition) {
        // [cond1]a;[cond2]b;c — the first section whose condition holds, else the next plain one.
        for (qsizetype i = 0; i < numeric.size(); ++i) {
            const Section* section = numeric[i];
            if (section->condition ? section->condition->holds(value) : true)
                return {section, value < 0 && i == 0 && !section->condition};
        }
        return {numeric.last(), value < 0};
    }
    if (numeric.size() == 1)
        return {numeric[0], value < 0};
    if (value < 0)
        return {numeric[1], false};
    if (value == 0 && numeric.size() >= 3)
        return {numeric[2], false};
    return {numeric[0], false};
}

const Section* textSection(const QList<Section>& all)
{
    if (all.size() >= 4)
        return &all[3];
    for (const Section& section : all) {
        if (section.hasText)
            return &section;
    }
    return nullptr;
}

} // namespace

QString builtinFormatCode(int id)
{
    switch (id) {
    case 1: return u"0"_s;
    case 2: return u"0.00"_s;
    case 3: return u"#,##0"_s;
    case 4: return u"#,##0.00"_s;
    case 5: return u"\"¥\"#,##0;\"¥\"-#,##0"_s;
    case 6: return u"\"¥\"#,##0;[Red]\"¥\"-#,##0"_s;
    case 7: return u"\"¥\"#,##0.00;\"¥\"-#,##0.00"_s;
    case 8: return u"\"¥\"#,##0.00;[Red]\"¥\"-#,##0.00"_s;
    case 9: return u"0%"_s;
    case 10: return u"0.00%"_s;
    case 11: return u"0.00E+00"_s;
    case 12: return u"# ?/?"_s;
    case 13: return u"# ?\?/?\?"_s;
    case 14: return u"yyyy/m/d"_s;
    case 15: return u"d-mmm-yy"_s;
    case 16: return u"d-mmm"_s;
    case 17: return u"mmm-yy"_s;
    case 18: return u"h:mm AM/PM"_s;
    case 19: return u"h:mm:ss AM/PM"_s;
    case 20: return u"h:mm"_s;
    case 21: return u"h:mm:ss"_s;
    case 22: return u"yyyy/m/d h:mm"_s;
    case 27: case 36: case 50: case 57: return u"yyyy\"年\"m\"月\""_s;
    case 28: case 29: case 51: case 53: case 54: case 58: return u"m\"月\"d\"日\""_s;
    case 30: return u"m-d-yy"_s;
    case 31: case 52: return u"yyyy\"年\"m\"月\"d\"日\""_s;
    case 32: return u"h\"时\"mm\"分\""_s;
    case 33: return u"h\"时\"mm\"分\"ss\"秒\""_s;
    case 34: case 55: return u"上午/下午h\"时\"mm\"分\""_s;
    case 35: case 56: return u"上午/下午h\"时\"mm\"分\"ss\"秒\""_s;
    case 37: return u"#,##0 ;(#,##0)"_s;
    case 38: return u"#,##0 ;[Red](#,##0)"_s;
    case 39: return u"#,##0.00;(#,##0.00)"_s;
    case 40: return u"#,##0.00;[Red](#,##0.00)"_s;
    case 41: return u"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)"_s;
    case 42: return u"_(\"¥\"* #,##0_);_(\"¥\"* (#,##0);_(\"¥\"* \"-\"_);_(@_)"_s;
    case 43: return u"_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"?\?_);_(@_)"_s;
    case 44: return u"_(\"¥\"* #,##0.00_);_(\"¥\"* (#,##0.00);_(\"¥\"* \"-\"?\?_);_(@_)"_s;
    case 45: return u"mm:ss"_s;
    case 46: return u"[h]:mm:ss"_s;
    case 47: return u"mm:ss.0"_s;
    case 48: return u"##0.0E+0"_s;
    case 49: return u"@"_s;
    default: return u"General"_s;
    }
}

QString formatGeneral(double value)
{
    if (!std::isfinite(value))
        return u"#NUM!"_s;
    if (value == 0)
        return u"0"_s;
    const QString sign = value < 0 ? u"-"_s : QString();
    const double magnitude = std::abs(value);
    const int exponent = decimalExponent(magnitude);

    if (exponent >= -5 + 1 && exponent <= 10) {
        // Fixed notation: 10 digits at most beside the point, 11 characters in all.
        const int integerDigits = std::max(exponent + 1, 1);
        const FixedDigits digits = splitFixed(magnitude, std::max(0, 10 - integerDigits));
        if (digits.integer.size() <= 11) {
            const QString integer = digits.integer.empty() ? u"0"_s : QString::fromStdString(digits.integer);
            const QString fraction = stripTrailingZeros(digits.fraction);
            return sign + integer + (fraction.isEmpty() ? QString() : u'.' + fraction);
        }
    }

    // Exponent form: one digit, up to five decimals, at least two exponent digits.
    int shown = exponent;
    FixedDigits mantissa = splitFixed(magnitude, 5, shown);
    if (mantissa.integer.size() > 1) {
        ++shown;
        mantissa = splitFixed(magnitude, 5, shown);
    }
    const QString fraction = stripTrailingZeros(mantissa.fraction);
    return sign + QString::fromStdString(mantissa.integer) + (fraction.isEmpty() ? QString() : u'.' + fraction)
         + u'E' + exponentText(shown, 2, true);
}

QString formatNumber(double value, const QString& code, DateSystem system)
{
    if (!std::isfinite(value))
        return u"#NUM!"_s;
    if (code.isEmpty() || code.compare(u"General"_s, Qt::CaseInsensitive) == 0)
        return formatGeneral(value);

    const QList<Section> sections = parseFormat(code);
    const Choice choice = chooseSection(sections, value);
    if (!choice.section)
        return formatGeneral(value);

    if (choice.section->isDate) {
        // A negative date has no display; its number is shown instead.
        if (value < 0)
            return formatGeneral(value);
        return renderDate(value, *choice.section, system);
    }
    const QString text = renderNumber(std::abs(value), *choice.section);
    const bool showsNonZeroDigit = std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    return choice.addSign && showsNonZeroDigit ? u'-' + text : text;
}

QString formatText(const QString& text, const QString& code)
{
    if (!code.contains(u'@'))
        return text;
    const QList<Section> sections = parseFormat(code);
    const Section* section = textSection(sections);
    if (!section)
        return text;
    QString shown;
    for (const Token& token : section->tokens) {
        if (token.kind == TokenKind::TextAt)
            shown += text;
        else if (token.kind == TokenKind::Literal)
            shown += token.text;
    }
    return shown;
}

bool isDateFormat(const QString& code)
{
    const QStringList sections = splitSections(code);
    return !sections.isEmpty() && looksLikeDate(sections.first());
}

} // namespace mazhou::workbook
