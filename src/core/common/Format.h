#pragma once

#include <exception>
#include <QString>

namespace mazhou {

/// "0 B" for counts that are not finite or not positive; otherwise divided by
/// 1024 while at least 1024 and a larger unit remains (B, KB, MB, GB), shown
/// whole (halves up) for B or values of 10 or more, else with one decimal.
QString formatBytes(double bytes);

/// An ISO 8601 timestamp as local "MM/dd HH:mm"; the input unchanged when it is not a date.
QString formatDateTime(const QString& isoTimestamp);

/// The message a caught failure shows: the error's own message.
QString errorText(const std::exception& error);
inline QString errorText(const QString& message) { return message; }

/// 0 when `whole` is 0 or less, else part / whole × 100 rounded to one decimal.
double percentOf(double part, double whole);

/// Progress of a long loop: done / total × 100 as a whole percent, halves up; 0 for an empty loop.
int progressPercent(qint64 done, qint64 total);

/// `min` when `value` is NaN, else `value` limited to [min, max].
double clampSetting(double value, double min, double max);

/// Rounds to the nearest integer with halves upwards (towards +∞), as the interface rounds.
double roundHalfUp(double value);

} // namespace mazhou
