/*
 * Degrades a code image step by step and reads each result back through verifyCodeImage to find
 * where it stops matching its content. The original has to read first. Size, blur and JPEG quality
 * are then worsened separately, each step made afresh from the original pixels, so one kind of
 * damage never adds to another. Each series ends at its first failure, and the margin keeps the
 * last step that read.
 */
#include "batch/ScanMargin.h"

#include "batch/CodeVerification.h"
#include "common/ImageLoading.h"
#include "render/PngEncoding.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace mazhou::batch {

namespace {

/// `image` blurred with a Gaussian of `sigma` pixels (separable, edges repeated).
QImage gaussianBlur(const QImage& image, double sigma)
{
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    // Weights beyond three sigma are negligible. Sigma 0.5 gives ceil(1.5) = 2, so five weights.
    const int radius = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<double> kernel(size_t(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[size_t(i + radius)] = std::exp(-(i * i) / (2 * sigma * sigma));
    // With a sum of 1, flat areas keep their value and the rounded channels stay within 0 to 255.
    for (double& weight : kernel)
        weight /= sum;

    const int width = source.width();
    const int height = source.height();
    const auto pass = [&](const QImage& in, bool horizontal) {
        QImage out(in.size(), QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < width; ++x) {
                double channel[4] = {0, 0, 0, 0};
                for (int i = -radius; i <= radius; ++i) {
                    const int sx = horizontal ? std::clamp(x + i, 0, width - 1) : x;
                    const int sy = horizontal ? y : std::clamp(y + i, 0, height - 1);
                    const QRgb pixel = reinterpret_cast<const QRgb*>(in.constScanLine(sy))[sx];
                    const double weight = kernel[size_t(i + radius)];
                    channel[0] += weight * qRed(pixel);
                    channel[1] += weight * qGreen(pixel);
                    channel[2] += weight * qBlue(pixel);
                    channel[3] += weight * qAlpha(pixel);
                }
                line[x] = qRgba(int(channel[0] + 0.5), int(channel[1] + 0.5), int(channel[2] + 0.5), int(channel[3] + 0.5));
            }
        }
        return out;
    };
    // Across, then down: at radius 2 this takes 10 samples per pixel where a square kernel takes
    // 25.
    return pass(pass(source, true), false);
}

QByteArray jpegBytes(const QImage& image, int quality)
{
    // JPEG has no transparency: laid on white first, as on a page.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The inner scope ends the painter before the writer reads `flat`.
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(flat);
    return bytes;
}

} // namespace

Result<ScanMargin> measureScanMargin(const QByteArray& image, const QString& content, const render::SymbologyDef& symbology)
{
    const Result<QImage> loaded = loadImage(image);
    if (!loaded)
        return fail(loaded.error());
    const auto reads = [&](const QByteArray& bytes) {
        return verifyCodeImage(bytes, content, symbology).status == VerifyStatus::Verified;
    };
    if (!reads(image))
        return fail(u"原图无法识别"_s);

    const QImage original = loaded->convertToFormat(QImage::Format_ARGB32);
    ScanMargin margin;
    margin.original = original.size();
    margin.smallest = original.size();

    // The loop has no condition of its own: the 8-pixel check or a failed read ends it. A
    // 400-pixel side goes to 340, then 289.
    for (double scale = 0.85;; scale *= 0.85) {
        const QSize size = (QSizeF(original.size()) * scale).toSize();
        if (std::min(size.width(), size.height()) < 8)
            break;
        const QImage smaller = original.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!reads(render::encodePng(smaller)))
            break;
        // Taken from the scaled picture, since keeping the aspect ratio can make it smaller than
        // the `size` asked for.
        margin.smallest = smaller.size();
    }

    // A shorter side of 50 pixels gives 5.0, so at most ten blurs; under 5 pixels none is tried
    // and strongestBlur stays 0.
    const double blurLimit = std::min(original.width(), original.height()) / 10.0;
    for (double sigma = 0.5; sigma <= blurLimit; sigma += 0.5) {
        if (!reads(render::encodePng(gaussianBlur(original, sigma))))
            break;
        margin.strongestBlur = sigma;
    }

    for (int quality : {90, 75, 60, 45, 30, 20, 10, 5, 1}) {
        if (!reads(jpegBytes(original, quality)))
            break;
        margin.lowestJpegQuality = quality;
    }
    return margin;
}

} // namespace mazhou::batch
