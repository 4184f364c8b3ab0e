#include "render/DropShadow.h"

#include <QImage>
#include <QPainter>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace mazhou::render {

namespace {

struct Box {
    int width; // samples in the window
    int lead;  // samples of the window before the output sample
};

// One box blur along a line of `count` samples `stride` apart; outside the line is 0.
void boxBlurLine(const quint8* in, quint8* out, int count, int stride, Box box)
{
    int sum = 0;
    for (int k = -box.lead; k < box.width - box.lead; ++k) {
        if (k >= 0 && k < count)
            sum += in[k * stride];
    }
    for (int i = 0; i < count; ++i) {
        out[i * stride] = static_cast<quint8>((sum + box.width / 2) / box.width);
        const int leaving = i - box.lead;
        const int entering = i - box.lead + box.width;
        if (leaving >= 0 && leaving < count)
            sum -= in[leaving * stride];
        if (entering >= 0 && entering < count)
            sum += in[entering * stride];
    }
}

// Three box blurs in one direction approximate a Gaussian (as SVG's feGaussianBlur):
// d = floor(σ × 3 × √(2π) / 4 + 0.5); an odd d takes three centred boxes, an even d
// two boxes half a sample off centre either way and a centred one of d + 1.
void gaussianPass(std::vector<quint8>& alpha, int width, int height, double sigma, bool horizontal)
{
    const int d = static_cast<int>(std::floor(sigma * 3 * std::sqrt(2 * std::numbers::pi) / 4 + 0.5));
    if (d <= 1)
        return;
    const std::array<Box, 3> boxes = d % 2 == 1 ? std::array<Box, 3>{{{d, d / 2}, {d, d / 2}, {d, d / 2}}}
                                                : std::array<Box, 3>{{{d, d / 2}, {d, d / 2 - 1}, {d + 1, d / 2}}};
    const int count = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    const int stride = horizontal ? 1 : width;
    const int lineStep = horizontal ? width : 1;
    std::vector<quint8> scratch(alpha.size());
    std::vector<quint8>* from = &alpha;
    std::vector<quint8>* to = &scratch;
    for (const Box& box : boxes) {
        for (int line = 0; line < lines; ++line)
            boxBlurLine(from->data() + line * lineStep, to->data() + line * lineStep, count, stride, box);
        std::swap(from, to);
    }
    if (from != &alpha)
        alpha.swap(*from);
}

} // namespace

ShadowPicture renderDropShadow(const QPainterPath& shape, const QColor& color, double sigma, QPointF offset)
{
    if (!(sigma > 0) || color.alpha() == 0)
        return {};
    // The shape's coverage on a mask with room for the blur's spread (3σ each side).
    const int spread = static_cast<int>(std::ceil(3 * sigma)) + 2;
    const QRect bounds = shape.boundingRect().toAlignedRect().adjusted(-spread, -spread, spread, spread);
    QImage mask(bounds.size(), QImage::Format_Alpha8);
    if (mask.isNull())
        return {};
    mask.fill(0);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        maskPainter.translate(-bounds.topLeft());
        maskPainter.fillPath(shape, Qt::black);
    }

    return {blurredCoverage(mask, color, sigma), QPointF(bounds.topLeft()) + offset};
}

QImage blurredCoverage(const QImage& mask, const QColor& color, double sigma)
{
    if (mask.isNull() || color.alpha() == 0)
        return {};
    const QImage coverageMask = mask.convertToFormat(QImage::Format_Alpha8);
    const int width = coverageMask.width();
    const int height = coverageMask.height();
    std::vector<quint8> alpha(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(coverageMask.constScanLine(y), width, alpha.begin() + static_cast<qsizetype>(y) * width);
    if (sigma > 0) {
        gaussianPass(alpha, width, height, sigma, true);
        gaussianPass(alpha, width, height, sigma, false);
    }

    // Colour the blurred coverage (premultiplied).
    QImage shadow(coverageMask.size(), QImage::Format_ARGB32_Premultiplied);
    if (shadow.isNull())
        return {};
    const QRgb premultiplied = qPremultiply(color.rgba());
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        const quint8* coverage = alpha.data() + static_cast<qsizetype>(y) * width;
        for (int x = 0; x < width; ++x) {
            const uint a = coverage[x];
            line[x] = qRgba((qRed(premultiplied) * a + 127) / 255, (qGreen(premultiplied) * a + 127) / 255,
                            (qBlue(premultiplied) * a + 127) / 255, (qAlpha(premultiplied) * a + 127) / 255);
        }
    }
    return shadow;
}

void drawDropShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, double sigma, QPointF offset)
{
    const ShadowPicture shadow = renderDropShadow(shape, color, sigma, offset);
    if (!shadow.image.isNull())
        painter.drawImage(shadow.topLeft, shadow.image);
}

} // namespace mazhou::render
