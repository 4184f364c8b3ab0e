/*
 * Supplies the colours and outlines that drawing code fills. The path functions only build
 * geometry, and the two draw functions fill such a path with the painter they are given. They set
 * no render hint, so smooth edges depend on the caller having switched on antialiasing.
 */
#include "render/DrawingPrimitives.h"

#include "common/Format.h"
#include "common/HexDigit.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace mazhou::render {

QColor colorWithOpacity(const QString& hex, double opacity)
{
    const QStringView digits = QStringView(hex).startsWith(u'#') ? QStringView(hex).mid(1) : QStringView(hex);
    int rgb[3] = {0, 0, 0};
    bool valid = digits.size() == 6;
    // Takes one pair of digits per channel and stops at the first bad one: "#ff8000" gives 255,
    // 128, 0.
    for (int i = 0; valid && i < 3; ++i) {
        const int high = hexDigitValue(digits[2 * i]);
        const int low = hexDigitValue(digits[2 * i + 1]);
        valid = high >= 0 && low >= 0;
        rgb[i] = high * 16 + low;
    }
    // A bad digit can turn up after earlier channels were filled, so all three are reset to get
    // plain black.
    if (!valid)
        rgb[0] = rgb[1] = rgb[2] = 0;
    QColor color(rgb[0], rgb[1], rgb[2]);
    color.setAlphaF(static_cast<float>(clampSetting(opacity, 0, 100) / 100.0));
    return color;
}

QPainterPath roundedRectPath(double x, double y, double w, double h, double r)
{
    // Opposite corners may meet but not overlap: w = 10, h = 4, r = 5 gives 2. A negative radius
    // becomes 0, which leaves square corners.
    const double radius = std::max(0.0, std::min({r, w / 2, h / 2}));
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(x + radius, y);
    path.lineTo(x + w - radius, y);
    path.quadTo(x + w, y, x + w, y + radius);
    path.lineTo(x + w, y + h - radius);
    path.quadTo(x + w, y + h, x + w - radius, y + h);
    path.lineTo(x + radius, y + h);
    path.quadTo(x, y + h, x, y + h - radius);
    path.lineTo(x, y + radius);
    path.quadTo(x, y, x + radius, y);
    path.closeSubpath();
    return path;
}

QPainterPath discPath(double cx, double cy, double r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

QPainterPath starPath(double cx, double cy, double outer, double inner)
{
    QPainterPath path;
    for (int i = 0; i < 8; ++i) {
        // Image y grows downward, so −90° points up and rising angles run clockwise: i = 0 is the
        // top tip, i = 1 an inner vertex at −45°, i = 2 the right tip.
        const double angle = (-90.0 + 45.0 * i) * std::numbers::pi / 180.0;
        const double radius = i % 2 == 0 ? outer : inner;
        const QPointF vertex(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(vertex);
        else
            path.lineTo(vertex);
    }
    path.closeSubpath();
    return path;
}

void drawDisc(QPainter& painter, double cx, double cy, double r, const QColor& color)
{
    painter.fillPath(discPath(cx, cy, r), color);
}

void drawStar(QPainter& painter, double cx, double cy, double outer, double inner, const QColor& color)
{
    painter.fillPath(starPath(cx, cy, outer, inner), color);
}

} // namespace mazhou::render
