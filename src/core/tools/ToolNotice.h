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

/// "success", "warn" or "error", for logs and the command line.
QString toneName(NoticeTone tone);

} // namespace mazhou::tools
