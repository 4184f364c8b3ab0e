#pragma once

#include <QString>
#include <optional>

namespace mazhou {

/// The number typed into a number field, read as the interface reads numbers:
/// surrounding white space ignored, a decimal with optional sign, fraction and
/// exponent ("12", "-0.5", ".5", "1e3"). Empty, unreadable or not finite: nullopt.
std::optional<double> readTypedNumber(const QString& text);

/// The value a number field writes while it is being typed in: the typed number
/// when it reads and lies within [min, max]; otherwise nothing is written (nullopt).
std::optional<double> liveNumberValue(const QString& text, double min, double max);

/// The value a number field settles on when it is left (focus out or Enter):
/// `current` for empty or unreadable text, else the typed number limited to [min, max].
double committedNumberValue(const QString& text, double current, double min, double max);

/// How a number field shows a value: whole numbers without decimals, others with
/// at most as many decimals as `step` has (at least the value's own up to 6), no trailing zeros.
QString numberFieldText(double value, double step);

} // namespace mazhou
