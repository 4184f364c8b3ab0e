#include "render/barcode/MatrixResize.h"

#include "common/Format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

/// Every target pixel takes the source pixel under its centre; a target row that samples the
/// same source row as the one above is a copy of it. Done here rather than by QPainter, which
/// splits large scalings over Qt's shared thread pool: a batch's own rendering threads would
/// then wait on that pool for every code.
QImage scaledNearest(const QImage& source, int width, int height)
{
    QImage target(width, height, QImage::Format_ARGB32_Premultiplied);
    if (target.isNull() || source.isNull())
        return {};
    const auto sample = [](int at, int targetLength, int sourceLength) {
        return int(std::min<qint64>(sourceLength - 1, (2 * qint64(at) + 1) * sourceLength / (2 * qint64(targetLength))));
    };
    // Target columns in runs that sample one source column: a row is filled run by run.
    struct Run {
        int column;
        int length;
    };
    std::vector<Run> runs;
    for (int x = 0; x < width; ++x) {
        const int column = sample(x, width, source.width());
        if (!runs.empty() && runs.back().column == column)
            ++runs.back().length;
        else
            runs.push_back({column, 1});
    }
    int previousRow = -1;
    for (int y = 0; y < height; ++y) {
        const int row = sample(y, height, source.height());
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        if (row == previousRow) {
            std::memcpy(out, target.constScanLine(y - 1), size_t(width) * sizeof(QRgb));
            continue;
        }
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(row));
        for (const Run& run : runs)
            out = std::fill_n(out, run.length, in[run.column]);
        previousRow = row;
    }
    return target;
}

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
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Qt's smooth scaling averages every source pixel that falls into a target pixel.
    QImage resized = smooth ? source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            : scaledNearest(source, width, height);
    if (resized.isNull())
        return fail(u"无法调整码图尺寸"_s);
    return resized.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
