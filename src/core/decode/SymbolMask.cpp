#include "decode/SymbolMask.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace mazhou::decode {

namespace {

constexpr int kProfileSamples = 160;
// A row belongs to the bars while this share of its samples matches the middle row.
constexpr double kSameBarsShare = 0.8;

int levelAt(const LuminanceImage& grey, QPointF p)
{
    const int x = int(std::lround(p.x()));
    const int y = int(std::lround(p.y()));
    if (x < 0 || y < 0 || x >= grey.width || y >= grey.height)
        return -1;
    return grey.pixels[size_t(y) * size_t(grey.width) + size_t(x)];
}

// Dark/light samples along from→to, or empty when the segment leaves the image.
std::vector<bool> profile(const LuminanceImage& grey, QPointF from, QPointF to, int threshold)
{
    std::vector<bool> dark(kProfileSamples);
    for (int i = 0; i < kProfileSamples; ++i) {
        const double t = (i + 0.5) / kProfileSamples;
        const int level = levelAt(grey, from + (to - from) * t);
        if (level < 0)
            return {};
        dark[size_t(i)] = level < threshold;
    }
    return dark;
}

double sameShare(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int same = 0;
    for (size_t i = 0; i < a.size(); ++i)
        same += a[i] == b[i];
    return double(same) / double(a.size());
}

} // namespace

QPolygonF grownAlongBars(const LuminanceImage& grey, const QPolygon& outline)
{
    const QPolygonF corners(outline);
    if (corners.size() != 4)
        return corners;
    // Left and right ends of the middle line; the bars run across it.
    const QPointF left = (corners[0] + corners[3]) / 2;
    const QPointF right = (corners[1] + corners[2]) / 2;
    const QPointF along = right - left;
    const double length = std::hypot(along.x(), along.y());
    if (length < 4)
        return corners;
    const QPointF across(-along.y() / length, along.x() / length);

    // The middle row's pattern, dark against its mean level.
    long sum = 0;
    for (int i = 0; i < kProfileSamples; ++i)
        sum += std::max(levelAt(grey, left + along * ((i + 0.5) / kProfileSamples)), 0);
    const int threshold = int(sum / kProfileSamples);
    const std::vector<bool> middle = profile(grey, left, right, threshold);
    if (middle.empty())
        return corners;

    const auto reach = [&](double direction) {
        double last = 0;
        for (double offset = 1; offset <= length; offset += 1) {
            const QPointF shift = across * (direction * offset);
            const std::vector<bool> row = profile(grey, left + shift, right + shift, threshold);
            if (row.empty() || sameShare(row, middle) < kSameBarsShare)
                break;
            last = offset;
        }
        return last;
    };
    const double up = reach(-1);
    const double down = reach(1);
    return QPolygonF{left - across * up, right - across * up, right + across * down, left + across * down};
}

QImage withoutSymbols(const QImage& rgb, const LuminanceImage& grey, const QList<ZxingSymbolArea>& areas)
{
    QImage masked = rgb.copy();
    if (masked.isNull() || grey.width <= 0 || grey.height <= 0)
        return rgb;
    QPainter painter(&masked);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The areas are in the pixels of `grey`: `rgb` may be a smaller copy (detectorView).
    painter.scale(double(rgb.width()) / grey.width, double(rgb.height()) / grey.height);
    QPainterPath path;
    for (const ZxingSymbolArea& area : areas) {
        const QPolygonF shape = area.linear ? grownAlongBars(grey, area.outline) : QPolygonF(area.outline);
        if (shape.size() < 3)
            continue;
        path.addPolygon(shape);
        path.closeSubpath();
    }
    // A margin of a few modules beyond the outline, so no stray edge is left for the detector.
    painter.setPen(QPen(Qt::white, std::max(6.0, std::min(grey.width, grey.height) / 60.0)));
    painter.setBrush(Qt::white);
    painter.drawPath(path);
    painter.end();
    return masked;
}

} // namespace mazhou::decode
