/*
 * Reads one option at a time as a flag, a number or a text, switching on the JSON type that
 * EncoderOptions::value returns. An absent option arrives as Undefined and takes the fallback or
 * empty path.
 */
#include "render/barcode/OptionValues.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::render {

bool optionFlag(const EncoderOptions& options, QStringView name, bool fallback)
{
    const QJsonValue value = options.value(name);
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0;
    case QJsonValue::String: {
        // Spaces and case are ignored, so " False " is off too.
        const QString text = value.toString().trimmed().toLower();
        return !(text.isEmpty() || text == u"false"_s || text == u"0"_s);
    }
    case QJsonValue::Array:
    case QJsonValue::Object:
        return true;
    default:
        return fallback;
    }
}

std::optional<double> optionNumber(const EncoderOptions& options, QStringView name)
{
    const QJsonValue value = options.value(name);
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(number))
            return number;
    }
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    return std::nullopt;
}

QString optionText(const EncoderOptions& options, QStringView name)
{
    const QJsonValue value = options.value(name);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        // Fifteen digits hide binary rounding: 0.1 is written "0.1" and 3.0 is written "3".
        return QString::number(value.toDouble(), 'g', 15);
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    default:
        return {};
    }
}

} // namespace mazhou::render
