/*
 * Keeps a menu's top-left corner within the window's margins.
 */
#include "app/MenuPlacement.h"

#include <algorithm>

namespace mazhou::app {

QPoint placeMenu(const QRect& window, QSize menuSize, QPoint pointer, int margin)
{
    const int minX = window.left() + margin;
    const int minY = window.top() + margin;
    // A menu too large for the window gets maxX equal to minX, since std::clamp needs ordered
    // bounds; it then starts at the left margin.
    const int maxX = std::max(minX, window.left() + window.width() - margin - menuSize.width());
    const int maxY = std::max(minY, window.top() + window.height() - margin - menuSize.height());
    return {std::clamp(pointer.x(), minX, maxX), std::clamp(pointer.y(), minY, maxY)};
}

} // namespace mazhou::app
