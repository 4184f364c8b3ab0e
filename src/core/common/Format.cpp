/*
 * Formats sizes, times, error messages and percentages for display. The functions keep no state;
 * formatBytes and percentOf share roundHalfUp.
 */
#include "common/Format.h"

#include <QDateTime>
#include <QTimeZone>
#include <array>
#include <algorithm>
#include <cmath>

namespace mazhou {

// -2.5 gives -2, where std::round would give -3.
double roundHalfUp(double value)
{
    return std::floor(value + 0.5);
}

QString formatBytes(double bytes)
{
    if (!std::isfinite(bytes) || bytes <= 0)
        return QStringLiteral("0 B");

    static constexpr std::array units{"B", "KB", "MB", "GB"};
    std::size_t unit = 0;
    double value = bytes;
    while (value >= 1024 && unit + 1 < units.size()) {
        value /= 1024;
        ++unit;
    }
    // 1536 bytes become 1.5 KB and 10240 become 10 KB.
    const QString number = (unit == 0 || value >= 10)
        ? QString::number(roundHalfUp(value), 'f', 0)
        : QString::number(roundHalfUp(value * 10) / 10, 'f', 1);
    return number + u' ' + QLatin1String(units[unit]);
}

QString formatDateTime(const QString& isoTimestamp)
{
    QDateTime time = QDateTime::fromString(isoTimestamp, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(isoTimestamp, Qt::ISODate);
    if (!time.isValid())
        return isoTimestamp;
    return time.toLocalTime().toString(QStringLiteral("MM/dd HH:mm"));
}

QString errorText(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

double percentOf(double part, double whole)
{
    // Written as a negated test so that a NaN whole also gives 0.
    if (!(whole > 0))
        return 0;
    // Scaling by 1000 keeps one decimal: 1 of 3 gives 333.3, then 333, then 33.3.
    return roundHalfUp(part / whole * 1000) / 10;
}

int progressPercent(qint64 done, qint64 total)
{
    if (total <= 0)
        return 0;
    // Integer arithmetic: (done × 200 + total) / (2 × total) is round-half-up of done × 100 / total.
    return static_cast<int>((done * 200 + total) / (2 * total));
}

double clampSetting(double value, double min, double max)
{
    // std::clamp would hand a NaN back unchanged; it also requires that min does not exceed max.
    if (std::isnan(value))
        return min;
    return std::clamp(value, min, max);
}

} // namespace mazhou
