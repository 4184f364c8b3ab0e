#pragma once

#include <QString>

namespace mazhou::tools {

/// The tone of a tool view's notice.
enum class NoticeTone { Success, Warn, Error };

/// One notice of a tool view: what a run or an action tells the user afterwards.
struct ToolNotice {
    NoticeTone tone = NoticeTone::Success;
    QString title;
    QString text;
};

/// The tone of a view's header badge.
enum class BadgeTone { Idle, Busy, Success, Warn, Error };

/// A tool view's header badge: its tone and its short text.
struct ToolBadge {
    BadgeTone tone = BadgeTone::Idle;
    QString text;
};

/// "success", "warn" or "error", for logs and the command line.
QString toneName(NoticeTone tone);

} // namespace mazhou::tools
