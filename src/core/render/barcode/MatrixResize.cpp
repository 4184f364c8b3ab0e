#include "render/barcode/MatrixResize.h"

#include "common/Format.h"

#include <QPainter>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::render {

Result<QImage> resizeMatrixImage(const QImage& image, double target)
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
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(0, 0, width, height), image);
    painter.end();
    return resized;
}

} // namespace mazhou::render
