/*
 * Stores encoder options in a vector and finds them by scanning for the exact, case-sensitive
 * name, which keeps them in the order of first setting.
 */
#include "render/barcode/EncoderOptions.h"

#include <algorithm>

namespace mazhou::render {

void EncoderOptions::set(const QString& name, const QJsonValue& value)
{
    const auto found = std::ranges::find(m_entries, name, &EncoderOption::name);
    if (found != m_entries.end())
        found->value = value;
    else
        m_entries.push_back({name, value});
}

bool EncoderOptions::contains(QStringView name) const
{
    return std::ranges::any_of(m_entries, [name](const EncoderOption& option) { return option.name == name; });
}

QJsonValue EncoderOptions::value(QStringView name) const
{
    for (const EncoderOption& option : m_entries) {
        if (option.name == name)
            return option.value;
    }
    // Undefined marks absence; an option stored as JSON null comes back as Null, and contains()
    // reports it as present.
    return QJsonValue(QJsonValue::Undefined);
}

QStringList EncoderOptions::names() const
{
    QStringList list;
    list.reserve(size());
    for (const EncoderOption& option : m_entries)
        list << option.name;
    return list;
}

} // namespace mazhou::render
