#include "render/barcode/SymbolPainter.h"

#include "render/barcode/SymbolLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <array>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

constexpr double defaultAreaLimit = 8192.0 * 8192.0;

/// Draws zint's shapes with `ink`; shapes marked as background are drawn in
/// `background`, or cleared when there is none.
void drawShapes(QPainter& painter, const EncodedSymbol& encoded, const ModuleMapping& map, const QColor& ink,
                const std::optional<QColor>& background)
{
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF& bar : encoded.rectangles)
        painter.fillRect(barPixels(bar, map), ink);

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(ink);
    for (const SymbolHexagon& hexagon : encoded.hexagons)
        painter.drawPolygon(hexagonPolygon(hexagon, map));

    for (const SymbolCircle& circle : encoded.circles) {
        const QPointF centre(map.x(circle.centre.x()), map.y(circle.centre.y()));
        const QColor colour = circle.background ? background.value_or(Qt::transparent) : ink;
        painter.setCompositionMode(circle.background && !background ? QPainter::CompositionMode_Clear
                                                                    : QPainter::CompositionMode_SourceOver);
        const double radius = circle.diameter * map.xPixels / 2;
        if (circle.ringWidth > 0) {
            painter.setPen(QPen(colour, circle.ringWidth * map.xPixels));
            painter.setBrush(Qt::NoBrush);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
        }
        painter.drawEllipse(centre, radius, radius);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

/// Coverage of a surface, one byte per pixel (0 unprinted, 255 printed).
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<uchar> values;
    uchar& at(int x, int y) { return values[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

/// Ink spread along one axis: the printed region shrinks by `total` pixels (grows,
/// when negative), half on each side (the odd pixel on the far side), as an outline
/// inset would: a running minimum (or maximum) of the coverage over a window.
/// Outside the surface counts as unprinted.
void spreadInk(Coverage& coverage, int total, bool horizontal)
{
    if (total == 0)
        return;
    const bool erode = total > 0;
    const int nearSide = std::abs(total) / 2;        // taken off (or added to) the near edge
    const int farSide = std::abs(total) - nearSide;  // and the far edge
    // Window [i - before, i + after]: all printed keeps a pixel (the near edge loses
    // `before`, the far edge `after`); any printed adds one (the near edge gains `after`).
    const int before = erode ? nearSide : farSide;
    const int after = erode ? farSide : nearSide;
    const int lines = horizontal ? coverage.height : coverage.width;
    const int length = horizontal ? coverage.width : coverage.height;
    std::vector<uchar> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l) {
        const auto cell = [&](int i) -> uchar& { return horizontal ? coverage.at(i, l) : coverage.at(l, i); };
        for (int i = 0; i < length; ++i)
            line[std::size_t(i)] = cell(i);
        for (int i = 0; i < length; ++i) {
            if (erode && (i < before || i + after >= length)) {
                cell(i) = 0;
                continue;
            }
            const int from = std::max(0, i - before);
            const int to = std::min(length - 1, i + after);
            int value = erode ? 255 : 0;
            for (int j = from; j <= to; ++j) {
                const int here = line[std::size_t(j)];
                value = erode ? std::min(value, here) : std::max(value, here);
            }
            cell(i) = uchar(value);
        }
    }
}

void paintShapes(QPainter& painter, const SymbolDrawing& drawing, const SymbolLayout& layout, const DrawSettings& settings,
                 QSize surface)
{
    // The whole spread in pixels, split over the two sides by spreadInk.
    const int inkX = int(std::lround(settings.inkSpreadH * settings.scaleX));
    // Bars of linear symbols keep their height, as in BWIPP: only matrix modules shrink up and down.
    const int inkY = drawing.matrix ? int(std::lround(settings.inkSpreadV * settings.scaleY)) : 0;
    if (inkX == 0 && inkY == 0) {
        drawShapes(painter, *drawing.encoded, layout.map, settings.barColor, settings.backgroundColor);
        return;
    }

    // Coverage first, then the spread, then the bar colour through it.
    QImage mask(surface, QImage::Format_Alpha8);
    mask.fill(0);
    QPainter maskPainter(&mask);
    maskPainter.setTransform(painter.transform());
    drawShapes(maskPainter, *drawing.encoded, layout.map, Qt::black, std::nullopt);
    maskPainter.end();

    Coverage coverage{surface.width(), surface.height(), {}};
    coverage.values.reserve(std::size_t(surface.width()) * std::size_t(surface.height()));
    for (int y = 0; y < surface.height(); ++y)
        coverage.values.insert(coverage.values.end(), mask.constScanLine(y), mask.constScanLine(y) + surface.width());
    spreadInk(coverage, inkX, true);
    spreadInk(coverage, inkY, false);

    QImage ink(surface, QImage::Format_ARGB32_Premultiplied);
    const QColor bar = settings.barColor;
    for (int y = 0; y < surface.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(ink.scanLine(y));
        for (int x = 0; x < surface.width(); ++x)
            row[x] = qPremultiply(qRgba(bar.red(), bar.green(), bar.blue(), coverage.at(x, y)));
    }
    const QTransform transform = painter.transform();
    painter.resetTransform();
    painter.drawImage(0, 0, ink);
    painter.setTransform(transform);
}

/// `text` antialiased, its coverage kept to four levels (none, a third, two thirds, full):
/// the edges stay smooth to the eye while a barcode with its text keeps four colours and
/// is written as a 2-bit PNG, a quarter of the data an 8-bit one has to compress (and to
/// read back when the code is verified).
void drawSmoothedText(QPainter& painter, const PlacedText& text, const QColor& colour)
{
    const QRectF glyphs = QFontMetricsF(text.font).boundingRect(text.text).translated(text.origin).united(text.inkBox);
    const QRect box = painter.transform().mapRect(glyphs).toAlignedRect().adjusted(-2, -2, 2, 2)
                          .intersected(QRect(0, 0, painter.device()->width(), painter.device()->height()));
    if (box.isEmpty())
        return;

    QImage coverage(box.size(), QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    QPainter glyphPainter(&coverage);
    glyphPainter.setRenderHint(QPainter::TextAntialiasing, true);
    glyphPainter.setTransform(painter.transform() * QTransform::fromTranslate(-box.x(), -box.y()));
    glyphPainter.setFont(text.font);
    glyphPainter.setPen(Qt::black);
    glyphPainter.drawText(text.origin, text.text);
    glyphPainter.end();

    // The ink of every coverage, rounded to the nearest of the four levels.
    std::array<QRgb, 256> inkOfCoverage{};
    for (int covered = 0; covered < 256; ++covered) {
        const int level = (covered + 42) / 85;
        inkOfCoverage[size_t(covered)] =
            qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), level * colour.alpha() / 3));
    }
    for (int y = 0; y < box.height(); ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(coverage.scanLine(y));
        for (int x = 0; x < box.width(); ++x) {
            if (pixels[x] != 0)
                pixels[x] = inkOfCoverage[qAlpha(pixels[x])];
        }
    }
    const QTransform transform = painter.transform();
    painter.resetTransform();
    painter.drawImage(box.topLeft(), coverage);
    painter.setTransform(transform);
}

void paintDecorations(QPainter& painter, const SymbolLayout& layout, const DrawSettings& settings)
{
    if (!layout.borderOuter.isNull()) {
        QPainterPath ring;
        ring.setFillRule(Qt::OddEvenFill);
        ring.addRect(layout.borderOuter);
        ring.addRect(layout.borderInner);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillPath(ring, settings.borderColor);
    }

    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const PlacedText& text : layout.texts)
        drawSmoothedText(painter, text, settings.textColor);

    QPen guardPen(settings.barColor, std::max(1.0, 0.5 * settings.scaleX));
    guardPen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(guardPen);
    painter.setBrush(Qt::NoBrush);
    for (const QPolygonF& mark : layout.guardMarks)
        painter.drawPolyline(mark);
}

QImage rotated(const QImage& image, QChar rotate)
{
    const int degrees = rotate == u'R' ? 90 : rotate == u'L' ? 270 : rotate == u'I' ? 180 : 0;
    if (degrees == 0)
        return image;
    return image.transformed(QTransform().rotate(degrees));
}

} // namespace

Result<QImage> paintSymbol(const SymbolDrawing& drawing, const DrawSettings& settings)
{
    const SymbolLayout layout = layOutSymbol(drawing, settings);
    const PixelSides& padding = settings.padding;
    const double width = layout.contentBox.width() + padding.left + padding.right;
    const double height = layout.contentBox.height() + padding.top + padding.bottom;
    const double area = width * height;
    if (settings.sizeLimit > 0 && area > settings.sizeLimit)
        return fail(u"Image size over limit"_s);
    if (settings.sizeLimit <= 0 && area > defaultAreaLimit)
        return fail(u"Image size over default limit"_s);

    QImage image(std::max(1, int(width)), std::max(1, int(height)), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return fail(u"无法创建条码画布"_s);
    image.fill(settings.backgroundColor.value_or(Qt::transparent));

    QPainter painter(&image);
    painter.translate(padding.left - layout.contentBox.left(), padding.top - layout.contentBox.top());
    paintShapes(painter, drawing, layout, settings, image.size());
    paintDecorations(painter, layout, settings);
    painter.end();
    return rotated(image, settings.rotate);
}

} // namespace mazhou::render
