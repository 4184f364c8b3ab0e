#include "render/QrRenderer.h"

#include "common/Format.h"
#include "render/DrawingPrimitives.h"
#include "render/ModuleGrid.h"
#include "render/ModuleRuns.h"
#include "render/QrShapes.h"

#include <QPainter>
#include <cmath>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

// The largest side a QR surface may have. The settings keep `size` to 1200; anything
// beyond this is refused rather than risking a surface of gigabytes.
constexpr double kMaxSurfaceSide = 8192;

// Square modules at full size tile their cells exactly: a row's neighbouring cells of
// one colour become one rectangle, which paints the very same pixels faster.
void paintSquareRows(QPainter& painter, const QrSymbol& symbol, const std::vector<std::uint8_t>& covered,
                     const ModuleGrid& grid, int margin, const QColor& dark, const QColor& light)
{
    forEachModuleRun(symbol, covered, true, [&](int r, int c, int length, bool isDark) {
        painter.fillRect(gridBlock(grid, margin + r, margin + c, 1, length), isDark ? dark : light);
    });
}

// Every module of one shape, colour and turn looks the same in a cell of the same size,
// and the grid has at most two cell widths and two heights. Each look is painted once
// into a small stamp and then copied source over into its cells: the same picture as
// painting every module's path, at a fraction of the cost. Shapes never leave their cell.
class ModuleStamps {
public:
    ModuleStamps(ModuleShape shape, double percent)
        : m_shape(shape), m_percent(percent) {}

    const QImage& stamp(QSize cell, const QColor& color, int row, int col)
    {
        const int turns = m_shape == ModuleShape::Half ? ((row + col) % 4 + 4) % 4 : 0;
        const Key key{cell.width(), cell.height(), color.rgba(), turns};
        auto found = m_stamps.find(key);
        if (found != m_stamps.end())
            return found->second;
        QImage image(cell, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawModule(painter, m_shape, QRectF(QPointF(0, 0), QSizeF(cell)), m_percent, 0, turns, color);
        painter.end();
        return m_stamps.emplace(key, std::move(image)).first->second;
    }

private:
    using Key = std::tuple<int, int, QRgb, int>;
    ModuleShape m_shape;
    double m_percent;
    std::map<Key, QImage> m_stamps;
};

void paintShapedModules(QPainter& painter, const QrSymbol& symbol, const std::vector<std::uint8_t>& covered,
                        const ModuleGrid& grid, int margin, ModuleShape shape, double percent,
                        const QColor& dark, const QColor& light)
{
    ModuleStamps stamps(shape, percent);
    const int n = symbol.size;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            if (covered[static_cast<size_t>(r * n + c)])
                continue;
            const QRect cell = gridBlock(grid, margin + r, margin + c, 1, 1);
            if (cell.isEmpty())
                continue;
            painter.drawImage(cell.topLeft(), stamps.stamp(cell.size(), symbol.isDark(r, c) ? dark : light, r, c));
        }
    }
}

} // namespace

Result<QrRenderResult> paintQrSymbol(const QrSymbol& symbol, const config::GeneratorConfig& config)
{
    const QString noSurface = u"无法创建二维码画布"_s;
    if (!(config.size >= 1 && config.size <= kMaxSurfaceSide) || !(config.margin >= 0 && config.margin <= 1000))
        return fail(noSurface);
    const int side = static_cast<int>(roundHalfUp(config.size));
    const int margin = static_cast<int>(roundHalfUp(config.margin));
    const int visualCount = symbol.size + 2 * margin;

    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return fail(noSurface);

    const ModuleGrid grid = computeModuleGrid(config.size, visualCount);
    const QColor background = colorWithOpacity(config.backgroundColor, config.backgroundOpacity);
    const QColor dark = colorWithOpacity(config.foregroundColor, config.foregroundOpacity);
    const QColor light = colorWithOpacity(config.qrLightColor, config.qrLightOpacity);
    const ModuleShape shape = moduleShapeFromText(config.qrModuleShape);
    const EyeStyle eye = eyeStyleFromText(config.qrFinderStyle);
    const double percent = clampSetting(config.qrModuleSizePercent, 40, 100);
    const std::vector<std::uint8_t> covered = eyeCoveredModules(symbol.size, symbol.version);

    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // 1. The whole surface in the background colour: painted over nothing, that is the
    //    colour itself (filled above, before the painter starts).

    // 2. Every module outside the eyes, light ones too, row by row.
    const int n = symbol.size;
    if (shape == ModuleShape::Square && percent == 100)
        paintSquareRows(painter, symbol, covered, grid, margin, dark, light);
    else
        paintShapedModules(painter, symbol, covered, grid, margin, shape, percent, dark, light);

    // 3. Alignment patterns, then 4. the finders: top-left, top-right, bottom-left; each on
    //    the module grid's own cell edges.
    const auto paintEye = [&](int row, int col, int side) {
        EyeCells cells;
        for (int k = 0; k <= side; ++k) {
            cells.xs.push_back(grid.boundaries[size_t(margin + col + k)]);
            cells.ys.push_back(grid.boundaries[size_t(margin + row + k)]);
        }
        drawEye(painter, eye, gridBlock(grid, margin + row, margin + col, side, side), dark, light, side, &cells);
    };
    for (const GridPoint& centre : alignmentCentres(symbol.version))
        paintEye(centre.row - 2, centre.col - 2, 5);
    paintEye(0, 0, 7);
    paintEye(0, n - 7, 7);
    paintEye(n - 7, 0, 7);
    painter.end();

    return QrRenderResult{std::move(image), visualCount};
}

Result<QrRenderResult> renderQrSymbol(const QString& content, const config::GeneratorConfig& config)
{
    const Result<QrSymbol> symbol = encodeQrSymbol(content, qrEccFromText(config.qrEcc));
    if (!symbol)
        return fail(symbol.error());
    return paintQrSymbol(*symbol, config);
}

} // namespace mazhou::render
