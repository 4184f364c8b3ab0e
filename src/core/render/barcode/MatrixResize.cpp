#include "render/barcode/MatrixResize.h"

#include "common/Format.h"

#include <QPainter>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

Result<QImage> resize(const QImage& image, double target, bool smooth)
{
    if (image.isNull())
        return fail(u"无法调整码图尺寸"_s);
    const int side = int(clampSetting(std::round(target), 64, 2400));
    const int longer = std::max(image.width(), image.height());
    if (longer == side)
        return image;

    const double factor = double(side) / double(longer);
    const int width = std::max(1, int(std::lround(image.width() * factor)));
    const int height = std::max(1, int(std::lround(image.height() * factor)));
    QImage resized(width, height, QImage::Format_ARGB32_Premultiplied);
    if (resized.isNull())
        return fail(u"无法调整码图尺寸"_s);
    resized.fill(Qt::transparent);
    QPainter painter(&resized);
    if (smooth) {
        // Qt's smooth scaling averages every source pixel that falls into a target pixel.
        QImage scaled = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                            .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (scaled.isNull())
            return fail(u"无法调整码图尺寸"_s);
        return scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(0, 0, width, height), image);
    painter.end();
    return resized;
}

} // namespace

Result<QImage> resizeMatrixImage(const QImage& image, double target)
{
    return resize(image, target, false);
}

Result<QImage> resizeMatrixImageSmooth(const QImage& image, double target)
{
    return resize(image, target, true);
}

} // namespace mazhou::render
