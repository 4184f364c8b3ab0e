#pragma once

#include <expected>
#include <type_traits>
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

/// `transform` of the value branch (GCC 12's std::expected has no monadic operations yet).
template <typename T, typename Function>
auto mapResult(const Result<T>& result, Function&& function)
    -> Result<std::invoke_result_t<Function, const T&>>
{
    if (!result)
        return std::unexpected<QString>(result.error());
    return function(*result);
}

} // namespace mazhou
