#include "render/barcode/MatrixResize.h"

#include "common/Format.h"
#include "render/NearestSampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

/// Every target pixel takes the source pixel under its centre (nearestSourcePixel); a target
/// row that samples the same source row as the one above is a copy of it. Done here rather than
/// by QPainter, which splits large scalings over Qt's shared thread pool: a batch's own
/// rendering threads would then wait on that pool for every code.
QImage scaledNearest(const QImage& source, int width, int height)
{
    QImage target(width, height, QImage::Format_ARGB32_Premultiplied);
    if (target.isNull() || source.isNull())
        return {};
    // Target columns in runs that sample one source column: a row is filled run by run.
    const std::vector<SampleRun> runs = nearestSampleRuns(width, source.width());
    int previousRow = -1;
    for (int y = 0; y < height; ++y) {
        const int row = nearestSourcePixel(y, height, source.height());
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        if (row == previousRow) {
            std::memcpy(out, target.constScanLine(y - 1), size_t(width) * sizeof(QRgb));
            continue;
        }
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(row));
        for (const SampleRun& run : runs)
            out = std::fill_n(out, run.length, in[run.source]);
        previousRow = row;
    }
    return target;
}

Result<QImage> resize(const QImage& image, double target, bool smooth)
{
    const Result<QSize> size = resizedMatrixSize(image, target);
    if (!size)
        return fail(size.error());
    if (*size == image.size())
        return image;

    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Qt's smooth scaling averages every source pixel that falls into a target pixel.
    QImage resized = smooth ? source.scaled(*size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            : scaledNearest(source, size->width(), size->height());
    if (resized.isNull())
        return fail(u"无法调整码图尺寸"_s);
    return resized.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

Result<QSize> resizedMatrixSize(const QImage& image, double target)
{
    if (image.isNull())
        return fail(u"无法调整码图尺寸"_s);
    const int side = int(clampSetting(std::round(target), 64, 2400));
    const int longer = std::max(image.width(), image.height());
    if (longer == side)
        return image.size();
    const double factor = double(side) / double(longer);
    return QSize(std::max(1, int(std::lround(image.width() * factor))), std::max(1, int(std::lround(image.height() * factor))));
}

Result<QImage> resizeMatrixImage(const QImage& image, double target)
{
    return resize(image, target, false);
}

Result<QImage> resizeMatrixImageSmooth(const QImage& image, double target)
{
    return resize(image, target, true);
}

} // namespace mazhou::render
