/*
 * Converts between the text of a number field and its double. Both value functions read through
 * readTypedNumber and differ on a number out of range: while typing it is withheld, on leaving the
 * field it is clamped. numberFieldText goes the other way.
 */
#include "common/NumberEntry.h"

#include "common/WhiteSpace.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou {

std::optional<double> readTypedNumber(const QString& text)
{
    static const QRegularExpression decimal(uR"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"_s);
    const QString trimmed = trimWhiteSpace(text);
    if (trimmed.isEmpty() || !decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // "1e999" fits the pattern but overflows a double, so it is refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> liveNumberValue(const QString& text, double min, double max)
{
    const std::optional<double> typed = readTypedNumber(text);
    if (!typed || *typed < min || *typed > max)
        return std::nullopt;
    return typed;
}

double committedNumberValue(const QString& text, double current, double min, double max)
{
    const std::optional<double> typed = readTypedNumber(text);
    if (!typed)
        return current;
    return std::clamp(*typed, min, max);
}

QString numberFieldText(double value, double step)
{
    if (!std::isfinite(value))
        return QString();
    // The bound keeps the cast well inside qint64. Negative zero also leaves here, as "0".
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    // Enough decimals for the step and for the value itself, trailing zeros dropped.
    int decimals = 0;
    // Step 0.05 becomes 0.5, then 5: two decimals. The value 0.125 then stands at 12.5 and needs a
    // third, while 1.5 gives "1.50", cut to "1.5" below. The tolerance absorbs binary rounding,
    // and both loops share the limit of 6.
    for (double s = step; decimals < 6 && std::abs(s - std::round(s)) > 1e-9; s *= 10)
        ++decimals;
    for (double v = value * std::pow(10.0, decimals); decimals < 6 && std::abs(v - std::round(v)) > 1e-9; v *= 10)
        ++decimals;
    QString text = QString::number(value, 'f', decimals);
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
        text.chop(1);
    // A tiny negative such as -0.0000001 rounds to "-0.000000" and is cut down to "-0".
    return text == u"-0"_s ? u"0"_s : text;
}

} // namespace mazhou
