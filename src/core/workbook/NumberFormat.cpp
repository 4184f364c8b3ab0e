/*
 * Formats cell values as the spreadsheet shows them. formatCellNumber writes whole numbers in
 * General cells digit by digit and passes the rest to formatNumber, which parses the code, lets
 * chooseSection pick a section by the value's sign or the conditions, and sends it to renderDate
 * or renderNumber. renderNumber works on the magnitude, so the minus sign is decided in
 * chooseSection and added in formatNumber. formatGeneral is the fallback wherever a code has no
 * usable section for the value. formatText is a separate path for text cells and uses the same
 * parsed sections.
 */
#include "workbook/NumberFormat.h"

#include "workbook/DateFormatting.h"
#include "workbook/DecimalDigits.h"
#include "workbook/FormatCode.h"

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
        // Digits and placeholders are aligned at the right, so a negative index means the number
        // is too short for this placeholder. For 1234567 in "#,##0" the first of the four
        // placeholders has index 3 and takes "1,234,"; the others take 5, 6 and 7.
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
        // Stays null for an unfilled "#", which then shows neither a digit nor a separator. An
        // unfilled "0" does get its comma, so 5 in "0,000" reads 0,005.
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
    // A written denominator is kept as it is and not reduced: 0.5 in eighths is 4/8.
    if (fixedDenominator > 0)
        return {std::llround(fractionPart * double(fixedDenominator)), fixedDenominator};
    // Two placeholders allow denominators up to 99; the clamp holds the search to at most 9999
    // steps.
    const long long limit = static_cast<long long>(std::pow(10, std::clamp(digits, 1, 4))) - 1;
    long long bestNumerator = 0, bestDenominator = 1;
    double bestError = fractionPart;
    for (long long d = 1; d <= limit; ++d) {
        const long long n = std::llround(fractionPart * double(d));
        const double error = std::abs(fractionPart - double(n) / double(d));
        // The margin keeps the smallest denominator among equal fractions, so rounding noise
        // cannot replace 2/3 with 6/9.
        if (error < bestError - 1e-12) {
            bestError = error;
            bestNumerator = n;
            bestDenominator = d;
        }
    }
    return {bestNumerator, bestDenominator};
}

// Handles a section with a fraction bar, where `slash` is the bar's index. The placeholders only
// set the denominator's size and tell whether a whole number is split off; the result is not
// padded to their width.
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
            // A denominator can be spread over several tokens: in "# ?/100" the 1 is a literal and
            // the zeros are placeholders, and joined they give 100.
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
    // In "# ?/?" the walk stops at the space, which leaves "#" as the integer part, and 1.5 shows
    // as 1 1/2. "?/?" has no integer part and shows 3/2.
    while (numeratorStart > 0 && tokens[numeratorStart - 1].kind == TokenKind::Digit)
        --numeratorStart;
    bool hasIntegerPart = false;
    for (qsizetype i = 0; i < numeratorStart; ++i)
        hasIntegerPart = hasIntegerPart || tokens[i].kind == TokenKind::Digit;

    double whole = hasIntegerPart ? std::floor(magnitude) : 0;
    auto [numerator, denominator] = bestFraction(magnitude - whole, int(denominatorCode.size()), fixedOk ? fixedDenominator : 0);
    // The fraction may round up to a whole: 2.99 in "# ?/?" finds 1/1, which is carried over to
    // show 3.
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
    // Works in passes: find the parts, collect the placeholders, scale and round the value, then
    // walk the tokens again to write the text. A section with a fraction bar goes to
    // renderFraction instead.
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
        // Only the first point ahead of the exponent divides the digits; later ones write nothing.
        case TokenKind::Point: if (point < 0 && exponent < 0) point = i; break;
        case TokenKind::Exponent: if (exponent < 0) exponent = i; break;
        case TokenKind::Percent: ++percents; break;
        case TokenKind::Digit: hasDigits = true; break;
        default: break;
        }
    }
    const qsizetype mantissaEnd = exponent < 0 ? tokens.size() : exponent;
    // In "0.00E+00" the point is token 1 and the exponent token 4, so token 0 is the integer part,
    // 2 and 3 the decimals, and 5 and 6 the exponent digits.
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
            // "#,##0," has one comma of each kind: 1234567 is divided to 1234.567 and shows as
            // 1,235. A comma ahead of the first placeholder has no effect.
            if (digitBefore && digitAfter)
                grouping = true;
            else if (digitBefore)
                ++scaling;
        }
    }
    // The test on `exponent` belongs in the loop condition: without an exponent the index starts
    // at 0 and would collect the mantissa's placeholders.
    for (qsizetype i = exponent + 1; exponent >= 0 && i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Digit)
            exponentPlaceholders.append(tokens[i].text);
    }

    // Scaling comes before rounding, so 0.256 in "0%" becomes 25.6 and shows 26%. A value near the
    // top of the double range can overflow here, which the next check catches.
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
        // "##0.0E+0" keeps the exponent a multiple of its three integer placeholders: 12345 shows
        // as 12.3E+3.
        const bool engineering = integerCount > 1 && integerPlaceholders.first() == u"#"_s;
        auto chooseExponent = [&](int decimalExp) {
            if (engineering) {
                const int step = integerCount;
                // floor, unlike integer division, also rounds negative exponents down: for 0.00012
                // the exponent -4 goes to -6 and shows 120.0E-6.
                return int(std::floor(double(decimalExp) / step)) * step;
            }
            // Fills every integer placeholder, so 12345 in "00E+00" is 12E+03. With none, the
            // first digit goes right after the point.
            return integerCount == 0 ? decimalExp + 1 : decimalExp - (integerCount - 1);
        };
        if (value > 0) {
            int decimalExp = decimalExponent(value);
            exponentValue = chooseExponent(decimalExp);
            digits = splitFixed(value, decimals, exponentValue);
            // Rounding can add a digit: 9.999 in "0.00E+00" first gives 10.00, so the exponent is
            // raised by one and the digits are cut again from the unrounded value, giving
            // 1.00E+01.
            if (!engineering && int(digits.integer.size()) > std::max(integerCount, 1)) {
                exponentValue = chooseExponent(decimalExp + 1);
                digits = splitFixed(value, decimals, exponentValue);
            }
        } else {
            // Zero has no decimal exponent to ask for, so the exponent stays 0.
            digits = splitFixed(0, decimals);
        }
    } else {
        digits = splitFixed(value, decimals);
    }

    // Fraction digits: trailing zeros shown by 0, hidden by #, blank for ?.
    qsizetype lastSignificant = -1;
    // Stays -1 when the decimals are all zero, which hides every "#" among them. The point is
    // still written, so 1 in "0.##" shows as "1.".
    for (qsizetype i = 0; i < qsizetype(digits.fraction.size()); ++i) {
        if (digits.fraction[size_t(i)] != '0')
            lastSignificant = i;
    }
    const QStringList integerTexts = integerPlaceholderTexts(digits.integer, integerPlaceholders, grouping);

    QString text;
    qsizetype integerIndex = 0, fractionIndex = 0, exponentIndex = 0;
    bool exponentWritten = false;
    // Writing token by token keeps literals between the digits in place: 5551234 in "000-0000"
    // shows as 555-1234. Comma tokens write nothing, as integerTexts already holds the separators.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        switch (token.kind) {
        case TokenKind::Literal: text += token.text; break;
        case TokenKind::Percent: text += u'%'; break;
        case TokenKind::Point: if (i == point) text += u'.'; break;
        case TokenKind::General: text += formatGeneral(value); break;
        case TokenKind::Exponent:
            text += u'E';
            // "E-" shows a sign for negative exponents alone, while "E+" shows one either way.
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
                // The first exponent placeholder writes the whole exponent, padded to the number
                // of placeholders, and the rest write nothing. The sign is already out, hence the
                // absolute value.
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
// Choosing the section.

struct Choice {
    // Points into the list given to chooseSection, so that list must outlive the choice. Null
    // means no section fits a number.
    const Section* section = nullptr;
    bool addSign = false; // the section was not written for negatives, so "-" goes in front
};

// Without conditions the position decides: positive, negative, zero. With a condition in any
// number section, the sections are tried in order instead.
Choice chooseSection(const QList<Section>& all, double value)
{
    // Sections made for numbers: all but a trailing text section.
    QList<const Section*> numeric;
    for (const Section& section : all) {
        // At most three sections serve numbers. One with "@" is left out unless it comes first; a
        // lone "@" then gives no choice, and formatNumber shows the number as General.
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
        // Reached when every number section has a condition and none holds.
        return {numeric.last(), value < 0};
    }
    if (numeric.size() == 1)
        return {numeric[0], value < 0};
    // The second section brings its own mark for negatives, so -5 in "0;(0)" shows (5) without a
    // minus.
    if (value < 0)
        return {numeric[1], false};
    // Tests the unrounded value: 0.001 still uses the first section, even where it shows as 0.
    if (value == 0 && numeric.size() >= 3)
        return {numeric[2], false};
    return {numeric[0], false};
}

// The fourth section is the text section by position, with or without "@". In shorter codes the
// first one holding "@" is taken.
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

// Maps a built-in format id to its code, with Chinese date forms and the ¥ sign. An id not listed,
// 0 included, gives General.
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
    // After parsing, "_(" and "_)" are one space each and the "* " fill is gone, so 1234 shows as
    // " 1,234 " and zero as " - ".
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
    // Zero must leave here, as decimalExponent needs a magnitude above 0.
    if (value == 0)
        return u"0"_s;
    const QString sign = value < 0 ? u"-"_s : QString();
    const double magnitude = std::abs(value);
    const int exponent = decimalExponent(magnitude);

    if (exponent >= -5 + 1 && exponent <= 10) {
        // Fixed notation: 10 digits at most beside the point, 11 characters in all.
        const int integerDigits = std::max(exponent + 1, 1);
        // The decimals shrink as the integer part grows: 2/3 gets nine and shows 0.666666667,
        // while 12345678901 gets none.
        const FixedDigits digits = splitFixed(magnitude, std::max(0, 10 - integerDigits));
        // 99999999999.9 rounds to twelve digits and no longer fits, so it goes on to the exponent
        // form and shows as 1E+11.
        if (digits.integer.size() <= 11) {
            const QString integer = digits.integer.empty() ? u"0"_s : QString::fromStdString(digits.integer);
            const QString fraction = stripTrailingZeros(digits.fraction);
            return sign + integer + (fraction.isEmpty() ? QString() : u'.' + fraction);
        }
    }

    // Exponent form: one digit, up to five decimals, at least two exponent digits.
    int shown = exponent;
    FixedDigits mantissa = splitFixed(magnitude, 5, shown);
    // Rounding to five decimals can turn 9.999999 into 10.00000; one step up in the exponent
    // brings back a single integer digit.
    if (mantissa.integer.size() > 1) {
        ++shown;
        mantissa = splitFixed(magnitude, 5, shown);
    }
    const QString fraction = stripTrailingZeros(mantissa.fraction);
    return sign + QString::fromStdString(mantissa.integer) + (fraction.isEmpty() ? QString() : u'.' + fraction)
         + u'E' + exponentText(shown, 2, true);
}

// Not finite gives #NUM!, and an empty code counts as General. Otherwise `sections` stays alive
// until the text is built, because the choice points into it.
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
    // Drops the minus when rounding leaves zeros only: -0.001 in "0.00" shows 0.00, not -0.00.
    const bool showsNonZeroDigit = std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    return choice.addSign && showsNonZeroDigit ? u'-' + text : text;
}

QString formatCellNumber(double value, const QString& code, DateSystem system)
{
    // A code typed into a General cell (an EAN-13, an order number) is read as its digits.
    const bool general = code.isEmpty() || code.compare(u"General"_s, Qt::CaseInsensitive) == 0;
    // formatGeneral would show 1234567890123 as 1.23457E+12. Below 1e15 a double holds whole
    // numbers exactly and the conversion to qint64 cannot overflow.
    if (general && std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return formatNumber(value, code, system);
}

QString formatText(const QString& text, const QString& code)
{
    // A quick way out for codes that cannot hold a text placeholder. A quoted "@" passes this test
    // but makes no token, so textSection still decides.
    if (!code.contains(u'@'))
        return text;
    const QList<Section> sections = parseFormat(code);
    const Section* section = textSection(sections);
    if (!section)
        return text;
    QString shown;
    // The text goes in wherever "@" stands, so 5 in "@"kg"" shows as 5kg. Tokens other than
    // literals and "@" write nothing.
    for (const Token& token : section->tokens) {
        if (token.kind == TokenKind::TextAt)
            shown += text;
        else if (token.kind == TokenKind::Literal)
            shown += token.text;
    }
    return shown;
}

// Looks at the first section alone: "yyyy/m/d;@" is a date format, "0;yyyy" is not.
bool isDateFormat(const QString& code)
{
    const QStringList sections = splitSections(code);
    return !sections.isEmpty() && looksLikeDate(sections.first());
}

} // namespace mazhou::workbook
