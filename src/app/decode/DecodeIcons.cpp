/*
 * Draws a play icon as vector strokes in the text colour.
 */
#include "app/decode/DecodeIcons.h"

#include "app/common/Icons.h"
#include "app/common/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace mazhou::app {

QIcon startDecodingIcon()
{
    return drawnLineIcon(
        [](QPainter& painter) {
            painter.drawEllipse(QPointF(12, 12), 9, 9);
            QPainterPath triangle;
            // Corners at y 8.5 and 15.5 put the tip at y 12, level with the circle's centre.
            triangle.moveTo(10, 8.5);
            triangle.lineTo(15.5, 12);
            triangle.lineTo(10, 15.5);
            triangle.closeSubpath();
            painter.drawPath(triangle);
        },
        palette::text);
}

} // namespace mazhou::app
