#include "tools/Watermark.h"

#include "common/Format.h"
#include "common/WhiteSpace.h"
#include "render/DrawingPrimitives.h"
#include "render/DropShadow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::tools {

namespace {

constexpr double kLineHeightFactor = 1.25;
constexpr double kShadowAlpha = 0.35;
constexpr double kShadowBlurFactor = 0.16;
constexpr double kShadowOffsetFactor = 0.04;

enum class Span { Start, Middle, End };

Span horizontalSpan(WatermarkPosition position)
{
    switch (position) {
    case WatermarkPosition::TopLeft: case WatermarkPosition::Left: case WatermarkPosition::BottomLeft:
        return Span::Start;
    case WatermarkPosition::Top: case WatermarkPosition::Center: case WatermarkPosition::Bottom:
        return Span::Middle;
    default:
        return Span::End;
    }
}

Span verticalSpan(WatermarkPosition position)
{
    switch (position) {
    case WatermarkPosition::TopLeft: case WatermarkPosition::Top: case WatermarkPosition::TopRight:
        return Span::Start;
    case WatermarkPosition::Left: case WatermarkPosition::Center: case WatermarkPosition::Right:
        return Span::Middle;
    default:
        return Span::End;
    }
}

double anchoredOffset(Span span, double canvas, double block, double padding)
{
    switch (span) {
    case Span::Start: return padding;
    case Span::Middle: return std::max(padding, (canvas - block) / 2);
    case Span::End: return std::max(padding, canvas - block - padding);
    }
    return padding;
}

/// The lines laid out from `origin`: each line's top at origin.y + i × lineHeight,
/// its baseline placed so that the em box (ascent + descent scaled to the font
/// size) starts at that top, as text drawn from its top edge does.
void drawLines(QPainter& painter, const QStringList& lines, QPointF origin, double lineHeight, double baselineOffset)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(origin.x(), origin.y() + double(i) * lineHeight + baselineOffset), lines[i]);
}

/// The soft shadow: the lines drawn in black on a layer of their own, faded to
/// `alpha`, blurred by a Gaussian of standard deviation blur / 2, then laid
/// under the text at `offset`.
void drawShadow(QPainter& painter, QSize canvas, const QStringList& lines, QPointF origin, QSizeF block,
                double lineHeight, double baselineOffset, double blur, double offset, double alpha)
{
    const double sigma = blur / 2;
    const int margin = int(std::ceil(3 * sigma + lineHeight));
    // Only the part that can reach the canvas is rendered, however big the block.
    const QRect wanted = QRectF(origin + QPointF(offset, offset), block).toAlignedRect().adjusted(-margin, -margin, margin, margin);
    const QRect layerRect = wanted.intersected(QRect(QPoint(0, 0), canvas).adjusted(-margin, -margin, margin, margin));
    if (layerRect.isEmpty() || alpha <= 0)
        return;

    QImage mask(layerRect.size(), QImage::Format_Alpha8);
    if (mask.isNull())
        return;
    mask.fill(0);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        maskPainter.setRenderHint(QPainter::TextAntialiasing);
        maskPainter.setFont(painter.font());
        maskPainter.setPen(Qt::black);
        drawLines(maskPainter, lines, origin + QPointF(offset, offset) - QPointF(layerRect.topLeft()),
                  lineHeight, baselineOffset);
    }
    QColor shadow(Qt::black);
    shadow.setAlphaF(static_cast<float>(alpha));
    const QImage layer = render::blurredCoverage(mask, shadow, sigma);
    if (!layer.isNull()) // no memory for it: the watermark itself matters more
        painter.drawImage(layerRect.topLeft(), layer);
}

} // namespace

QStringList watermarkLines(const QString& text)
{
    QStringList lines;
    for (const QString& part : text.split(u'\n')) {
        const QString line = trimWhiteSpace(part); // also drops the CR of a CR LF break
        if (line.isEmpty())
            continue;
        lines.append(line);
        if (lines.size() == kMaxWatermarkLines)
            break;
    }
    return lines;
}

QFont watermarkFont(int pixelSize)
{
    QFont font;
    // Noto Sans CJK on Linux, YaHei on Windows, PingFang on macOS, then any sans-serif.
    font.setFamilies({u"Noto Sans CJK SC"_s, u"Microsoft YaHei"_s, u"PingFang SC"_s, u"sans-serif"_s});
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::DemiBold); // 600
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}

QPointF watermarkAnchor(WatermarkPosition position, QSizeF canvas, QSizeF block, double padding)
{
    return {anchoredOffset(horizontalSpan(position), canvas.width(), block.width(), padding),
            anchoredOffset(verticalSpan(position), canvas.height(), block.height(), padding)};
}

void drawWatermark(QImage& canvas, const WatermarkSettings& watermark)
{
    const QStringList lines = watermarkLines(watermark.text);
    if (!watermark.enabled || lines.isEmpty() || canvas.isNull())
        return;

    // 1. Sizes: font size, padding and line height in whole pixels.
    const double size = clampSetting(watermark.fontSize, 8, 240);
    const double padding = clampSetting(watermark.padding, 0, 400);
    const double lineHeight = roundHalfUp(size * kLineHeightFactor);

    // 2. Measure the block: the widest line by the number of lines.
    const QFont font = watermarkFont(int(roundHalfUp(size)));
    const QFontMetricsF metrics(font);
    double blockWidth = 0;
    for (const QString& line : lines)
        blockWidth = std::max(blockWidth, metrics.horizontalAdvance(line));
    const QSizeF block(blockWidth, lineHeight * double(lines.size()));
    const double emHeight = metrics.ascent() + metrics.descent();
    const double baselineOffset = emHeight > 0 ? size * metrics.ascent() / emHeight : size * 0.88;

    // 3. Anchor the block, then draw the shadow and the text over it.
    const QPointF origin = watermarkAnchor(watermark.position, canvas.size(), block, padding);
    const QColor fill = render::colorWithOpacity(watermark.color, watermark.opacity);
    const double blur = std::max(2.0, roundHalfUp(size * kShadowBlurFactor));
    const double offset = std::max(1.0, roundHalfUp(size * kShadowOffsetFactor));

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    drawShadow(painter, canvas.size(), lines, origin, block, lineHeight, baselineOffset, blur, offset,
               kShadowAlpha * fill.alphaF());
    painter.setPen(fill);
    drawLines(painter, lines, origin, lineHeight, baselineOffset);
}

} // namespace mazhou::tools
