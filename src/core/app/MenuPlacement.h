#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace mazhou::app {

/// Where a menu of `menuSize` opens for a right click at `pointer`, both in the
/// coordinates of `window`: at the pointer, moved left and up as needed so that the
/// whole menu stays at least `margin` pixels inside every edge of the window.
QPoint placeMenu(const QRect& window, QSize menuSize, QPoint pointer, int margin = 8);

} // namespace mazhou::app
