#pragma once

#include <QString>

#include <string>

namespace mazhou::workbook {

// Decimal rounding as the spreadsheet does it: 15 significant digits, then halves up.

/// The integer and fraction digits of `magnitude` × 10^-shift rounded to `decimals` places.
/// The integer part has no leading zeros and is empty for zero.
struct FixedDigits {
    std::string integer;
    std::string fraction;
};

/// `magnitude` (finite, ≥ 0) × 10^-shift as digits, rounded to `decimals` places.
FixedDigits splitFixed(double magnitude, int decimals, int shift = 0);

/// The decimal exponent of `magnitude` (finite, > 0) after rounding to 15 significant digits.
int decimalExponent(double magnitude);

/// The fraction digits without trailing zeros.
QString stripTrailingZeros(std::string fraction);

/// An exponent with at least `minimumDigits` digits, its sign always or only when negative.
QString exponentText(int exponent, int minimumDigits, bool alwaysSign);

} // namespace mazhou::workbook
