/*
 * Decides, from the current view and the kind of drag event alone, which view is highlighted and
 * which receives the paths; it keeps no state between events.
 */
#include "app/DropRouting.h"

namespace mazhou::app {

bool viewAcceptsDrops(ViewId view)
{
    return view == ViewId::FileDecoder || view == ViewId::Generator || view == ViewId::ImageTools;
}

DropRoute routeDragEvent(ViewId current, DragKind kind, const QStringList& paths)
{
    const bool accepts = viewAcceptsDrops(current);
    switch (kind) {
    case DragKind::Enter:
    case DragKind::Over:
        return {accepts ? std::optional(current) : std::nullopt, std::nullopt, {}};
    case DragKind::Leave:
        return {};
    case DragKind::Drop:
        if (accepts && !paths.isEmpty())
            return {std::nullopt, current, paths};
        // An empty route also removes the highlight set by an earlier enter or over.
        return {};
    }
    return {};
}

} // namespace mazhou::app
