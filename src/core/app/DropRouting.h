#pragma once

#include "app/ViewId.h"

#include <QStringList>
#include <optional>

namespace mazhou::app {

/// The kinds of the window's file drag-and-drop events.
enum class DragKind { Enter, Over, Leave, Drop };

/// Only the file decoder, the batch generator (a workbook) and the image tools take dropped files.
bool viewAcceptsDrops(ViewId view);

/// What one drag event does while `current` is shown.
struct DropRoute {
    std::optional<ViewId> highlight; // the view whose drop zone is highlighted afterwards (none: no highlight)
    std::optional<ViewId> target;    // set when `paths` go to this view
    QStringList paths;
};

/// Enter / over: highlight the current view when it accepts drops. Leave: no
/// highlight. Drop: no highlight, and the paths go to the current view when it
/// accepts drops and at least one path was dropped; otherwise the drop is ignored.
DropRoute routeDragEvent(ViewId current, DragKind kind, const QStringList& paths = {});

} // namespace mazhou::app
