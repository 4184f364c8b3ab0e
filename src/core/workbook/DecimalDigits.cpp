/*
 * Produces rounded decimal digits as strings for the number renderers. splitFixed and
 * decimalExponent both start from the same 15-digit scientific text, so the exponent one reports
 * matches the digits the other cuts. Callers pass magnitudes and add the sign themselves.
 */
#include "workbook/DecimalDigits.h"

#include <cstdio>
#include <cstdlib>

namespace mazhou::workbook {

// Rounds the 15-digit text, not the binary value: 2.675 is stored slightly low, but prints as
// 2.67500000000000 and so gives 2.68 at two decimals.
FixedDigits splitFixed(double magnitude, int decimals, int shift)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", magnitude);
    const std::string text = buffer;
    const size_t e = text.find('e');
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2); // 15 digits
    const int exponent = std::stoi(text.substr(e + 1));

    int integerLength = exponent + 1 - shift;
    // Small values get leading zeros up to the point: 0.05 becomes "05…", which at one decimal
    // rounds to 0.1.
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
        // A carry runs left through the nines. If none stops it, a new leading 1 lengthens the
        // integer part: 99.95 at one decimal gives 100.0.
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

} // namespace mazhou::workbook
