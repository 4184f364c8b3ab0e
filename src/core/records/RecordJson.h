#pragma once

#include "config/OrderedJson.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace mazhou::records::detail {

/// Reading and writing the fields of the stored records.

/// True when `object` has `key` as a text.
inline bool hasText(const QJsonObject& object, QLatin1StringView key)
{
    return object.value(key).isString();
}

/// True when `key` is absent or a text (null is not accepted).
inline bool isAbsentOrText(const QJsonObject& object, QLatin1StringView key)
{
    return !object.contains(key) || object.value(key).isString();
}

inline std::optional<QString> optionalText(const QJsonObject& object, QLatin1StringView key)
{
    return object.contains(key) ? std::optional<QString>(object.value(key).toString()) : std::nullopt;
}

inline void insertOptional(config::OrderedJson& object, const QString& key, const std::optional<QString>& value)
{
    if (value)
        object.insert(key, *value);
}

} // namespace mazhou::records::detail
