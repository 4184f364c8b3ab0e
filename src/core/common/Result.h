#pragma once

#include <expected>
#include <QString>

namespace mazhou {

/// A value or the user-facing message of why there is none.
template <typename T>
using Result = std::expected<T, QString>;

/// Success, or the user-facing message of the failure.
using Status = std::expected<void, QString>;

/// The failure branch of a Result, for `return fail(u"…"_s);`.
inline std::unexpected<QString> fail(QString message)
{
    return std::unexpected<QString>(std::move(message));
}

} // namespace mazhou
