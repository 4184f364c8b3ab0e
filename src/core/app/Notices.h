#pragma once

#include <QString>

namespace mazhou::app {

/// A view's notice: shown in the view until the next notice replaces it or an
/// action of the view clears it (no timer, no queue).
struct Toast {
    enum class Tone { Success, Warn, Error };
    Tone tone = Tone::Success;
    QString title; // first line: what happened or which action failed
    QString text;  // second line: a path, a count or an error text

    friend bool operator==(const Toast&, const Toast&) = default;
};

/// The header's status badge.
struct StatusBadge {
    enum class Tone { Idle, Busy, Success, Warn, Error };
    Tone tone = Tone::Idle;
    QString text;

    friend bool operator==(const StatusBadge&, const StatusBadge&) = default;
};

/// "success", "warn", "error" / "idle", "busy", "success", "warn", "error".
QString toneText(Toast::Tone tone);
QString toneText(StatusBadge::Tone tone);

} // namespace mazhou::app
