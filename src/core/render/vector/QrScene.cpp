/*
 * Builds a QR Code as a stack of filled paths and pictures. The encoded content is drawn on a
 * square layer: background, modules, eyes, then the logo. Without a background picture that layer
 * is the result; otherwise it is scaled and placed on the picture, above the optional shadow, card
 * and dots. When a logo cutout meets a background picture, one shared path cuts the layer's
 * background, modules and eyes. Items paint in the order they are appended, so the order of the
 * calls decides what covers what.
 */
#include "render/vector/QrScene.h"

#include "common/Format.h"
#include "render/BackgroundComposition.h"
#include "render/DataUrl.h"
#include "render/DrawingPrimitives.h"
#include "render/DropShadow.h"
#include "render/LogoComposition.h"
#include "render/PictureCache.h"
#include "render/ModuleGrid.h"
#include "render/ModuleRuns.h"
#include "render/QrEncoder.h"
#include "render/QrShapes.h"
#include "render/vector/EmbeddedPicture.h"

#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

constexpr double kMaxSurfaceSide = 8192; // as the raster renderer

/// Accumulates same-coloured outlines into one path, cut round the logo's hole. The
/// outlines never overlap (one per module cell), so the even-odd rule fills each once and
/// keeps the holes a cut leaves, whatever their direction.
class OutlineSink {
public:
    explicit OutlineSink(const std::optional<QPainterPath>& hole) : m_hole(hole)
    {
        m_path.setFillRule(Qt::OddEvenFill);
    }

    // An outline whose box lies inside the hole is dropped, and one whose box misses the hole is
    // added unchanged. The remaining ones go through path subtraction, which leaves the shape's
    // area alone if just its box touched the hole.
    void add(const QPainterPath& outline)
    {
        if (m_hole && m_hole->intersects(outline.boundingRect())) {
            if (m_hole->contains(outline.boundingRect()))
                return;
            m_path.addPath(outline.subtracted(*m_hole));
            return;
        }
        m_path.addPath(outline);
    }
    void add(const QRectF& rect)
    {
        QPainterPath path;
        path.addRect(rect);
        add(path);
    }
    // Moves the path out, so call it once, after the last add.
    QPainterPath take() { return std::move(m_path); }

private:
    // This is a reference, so the optional passed to the constructor must outlive the sink.
    const std::optional<QPainterPath>& m_hole;
    QPainterPath m_path;
};

// Converts module positions, counted without the quiet zone, to pixels. With margin 4 and unit 10,
// block(0, 0, 7, 7) starts at (40, 40) and is 70 pixels square.
struct SymbolGeometry {
    int side = 0;       // the image's side in pixels
    int margin = 0;     // quiet zone in modules
    double unit = 1;    // pixels per module
    QRectF block(int row, int col, int rows, int cols) const
    {
        return QRectF((margin + col) * unit, (margin + row) * unit, cols * unit, rows * unit);
    }
};

// Gathers dark and light modules in two sinks during one pass, then appends one fill for each
// colour.
void addModules(VectorScene& scene, const QrSymbol& symbol, const SymbolGeometry& g,
                const config::GeneratorConfig& config, const std::optional<QPainterPath>& hole)
{
    const ModuleShape shape = moduleShapeFromText(config.qrModuleShape);
    // Values outside 40 to 100 are pulled to the nearer end, so a setting of 30 draws modules at
    // 40 percent.
    const double percent = clampSetting(config.qrModuleSizePercent, 40, 100);
    const std::vector<std::uint8_t> covered = eyeCoveredModules(symbol.size, symbol.version);
    OutlineSink dark(hole), light(hole);
    // Full squares tile: a run of one colour is one rectangle.
    const bool tiles = shape == ModuleShape::Square && percent == 100;
    // When tiling, a dark run of 5 becomes a single rectangle five modules wide. Otherwise the
    // callback draws one cell and ignores `length`, so it relies on getting runs of one module
    // whenever `tiles` is false.
    forEachModuleRun(symbol, covered, tiles, [&](int r, int c, int length, bool isDark) {
        OutlineSink& sink = isDark ? dark : light;
        if (tiles)
            sink.add(g.block(r, c, 1, length));
        else
            sink.add(moduleOutline(shape, g.block(r, c, 1, 1), percent, r, c).asPath());
    });
    scene.fill(dark.take(), colorWithOpacity(config.foregroundColor, config.foregroundOpacity));
    scene.fill(light.take(), colorWithOpacity(config.qrLightColor, config.qrLightOpacity));
}

void addEyes(VectorScene& scene, const QrSymbol& symbol, const SymbolGeometry& g,
             const config::GeneratorConfig& config, const std::optional<QPainterPath>& hole)
{
    const EyeStyle style = eyeStyleFromText(config.qrFinderStyle);
    const QColor dark = colorWithOpacity(config.foregroundColor, config.foregroundOpacity);
    const QColor light = colorWithOpacity(config.qrLightColor, config.qrLightOpacity);
    // The pixel eye's pattern follows the raster's whole-pixel grid, as in the PNG.
    const ModuleGrid grid = computeModuleGrid(config.size, symbol.size + 2 * g.margin);
    const auto eye = [&](int row, int col, int n) {
        const QRectF block = g.block(row, col, n, n);
        // The block uses exact fractional units, while this corner comes from the whole-pixel
        // grid; both add the quiet zone to the row and column.
        const QPointF pattern = gridBlock(grid, g.margin + row, g.margin + col, n, n).topLeft();
        for (const EyeLayer& layer : eyeLayers(style, block, n, pattern)) {
            // Layers can differ in colour and lie on one another, so each has its own sink and
            // fill. Sharing one even-odd path would make overlapping layers cancel out.
            OutlineSink sink(hole);
            sink.add(layer.outline.asPath());
            scene.fill(sink.take(), layer.dark ? dark : light);
        }
    };
    const int n = symbol.size;
    // Centres become top-left corners of 5 × 5 patterns: a centre at (18, 18) starts at (16, 16).
    for (const GridPoint& centre : alignmentCentres(symbol.version))
        eye(centre.row - 2, centre.col - 2, 5);
    // Finder patterns are 7 modules wide, so in a 21-module symbol the far ones start at 21 - 7 =
    // 14. The bottom right corner has none.
    eye(0, 0, 7);
    eye(0, n - 7, 7);
    eye(n - 7, 0, 7);
}

// Where coverDraw puts a picture that covers the box (x, y, w, h).
QRectF coverTarget(const QImage& image, double x, double y, double w, double h)
{
    // The larger ratio makes the picture cover the box: 200 × 100 in a 50 × 50 box takes 0.5, is
    // drawn 100 × 50 and starts 25 left of the box. Width and height are divisors, so the caller
    // must rule out an empty image first.
    const double scale = std::max(w / image.width(), h / image.height());
    const double drawnWidth = roundHalfUp(image.width() * scale);
    const double drawnHeight = roundHalfUp(image.height() * scale);
    return {x + roundHalfUp((w - drawnWidth) / 2), y + roundHalfUp((h - drawnHeight) / 2), drawnWidth, drawnHeight};
}

// Draws the logo's cleared square, border and picture over the modules. `hole` tells that the
// square was already cut out of the layer and must not be painted again.
Result<void> addLogo(VectorScene& scene, const config::GeneratorConfig& config, const LogoLayout& layout,
                     bool hole)
{
    const bool cutout = config.qrLogoCutout;
    QImage logo;
    // A cutout shows no logo picture, so none is loaded and a broken one cannot make the symbol
    // fail.
    if (!cutout) {
        Result<QImage> loaded = cachedDataUrlImage(config.qrLogoDataUrl);
        if (!loaded)
            return fail(logoFailure(loaded.error()));
        logo = std::move(*loaded);
    }
    // The cleared square (a hole is already cut out of everything below).
    if (!hole) {
        // A cutout without a background picture also comes here and shows as a plain square in the
        // background colour.
        scene.fill(roundedRectPath(layout.backgroundX, layout.backgroundY, layout.backgroundSize, layout.backgroundSize,
                                   layout.clearRadius),
                   colorWithOpacity(config.backgroundColor, config.backgroundOpacity));
    }
    // The border: a ring round the hole, or a filled square under the logo.
    const double border = layout.borderWidth;
    const QColor borderColor = colorWithOpacity(config.qrLogoBorderColor, config.qrLogoBorderOpacity);
    if (border > 0) {
        if (cutout) {
            // A stroke lies half on each side of its path, so the path is inset by half the
            // border. With a visual size of 60 and a border of 4, the path's side is 56 and the
            // ring spans the full 60. The lower bound keeps a side for very thick borders.
            const double side = std::max(1.0, layout.visualSize - border);
            QPainterPathStroker stroker;
            stroker.setWidth(border);
            stroker.setJoinStyle(Qt::MiterJoin);
            QPainterPath ring = stroker.createStroke(roundedRectPath(layout.borderX + border / 2, layout.borderY + border / 2,
                                                                     side, side,
                                                                     std::max(0.0, layout.borderRadius - border / 2)));
            ring.setFillRule(Qt::WindingFill);
            scene.fill(ring, borderColor);
        } else {
            scene.fill(roundedRectPath(layout.borderX, layout.borderY, layout.visualSize, layout.visualSize,
                                       layout.borderRadius),
                       borderColor);
        }
    }
    // The logo, cut to its box; kept at its own resolution (at least two pixels a unit).
    if (!cutout && !logo.isNull() && logo.width() > 0 && logo.height() > 0) {
        const QRectF target = coverTarget(logo, layout.logoX, layout.logoY, layout.logoBoxSize, layout.logoBoxSize);
        // A 1000-pixel-wide logo drawn 100 units wide gives 10 pixels a unit and keeps its detail;
        // a 50-pixel one gives 0.5 and is raised to 2.
        const double ownResolution = target.width() > 0 ? logo.width() / target.width() : 1;
        scene.items.emplace_back(clippedPicture(
            logo, target,
            roundedRectPath(layout.logoX, layout.logoY, layout.logoBoxSize, layout.logoBoxSize, layout.logoRadius),
            std::max(2.0, ownResolution)));
    }
    return {};
}

// Carries the symbol's scene together with its modules per side, quiet zone included, which the
// card dots need for their cells.
struct SymbolLayer {
    VectorScene scene;
    int visualModuleCount = 0;
};

Result<SymbolLayer> symbolLayer(const QString& content, const config::GeneratorConfig& config)
{
    const Result<QrSymbol> symbol = encodeQrSymbol(content, qrEccFromText(config.qrEcc));
    if (!symbol)
        return fail(symbol.error());
    // The ranges are tested in negated form so that NaN is refused too, since comparisons with NaN
    // are false.
    if (!(config.size >= 1 && config.size <= kMaxSurfaceSide) || !(config.margin >= 0 && config.margin <= 1000))
        return fail(u"无法创建二维码画布"_s);

    SymbolGeometry g;
    g.side = static_cast<int>(roundHalfUp(config.size));
    g.margin = static_cast<int>(roundHalfUp(config.margin));
    const int visualCount = symbol->size + 2 * g.margin;
    // The unit is not rounded: 21 modules with a margin of 4 make 29 across, so size 290 gives 10
    // and size 300 about 10.34.
    g.unit = config.size / visualCount;

    SymbolLayer layer;
    layer.visualModuleCount = visualCount;
    VectorScene& scene = layer.scene;
    scene.size = QSizeF(g.side, g.side);
    scene.moduleWidth = g.unit;

    // A logo cutout over a background picture is a hole through the whole symbol.
    const bool logo = !config.qrLogoDataUrl.isEmpty();
    const LogoLayout logoLayout = computeLogoLayout(g.side, config);
    std::optional<QPainterPath> hole;
    if (logo && config.qrLogoCutout && !config.qrBackgroundDataUrl.isEmpty())
        hole = roundedRectPath(logoLayout.backgroundX, logoLayout.backgroundY, logoLayout.backgroundSize,
                               logoLayout.backgroundSize, logoLayout.clearRadius);

    OutlineSink background(hole);
    // The background goes through a sink as well, since painting it whole would close the hole.
    background.add(QRectF(0, 0, g.side, g.side));
    scene.fill(background.take(), colorWithOpacity(config.backgroundColor, config.backgroundOpacity));
    addModules(scene, *symbol, g, config, hole);
    addEyes(scene, *symbol, g, config, hole);
    if (logo) {
        if (Result<void> added = addLogo(scene, config, logoLayout, hole.has_value()); !added)
            return fail(added.error());
    }
    return layer;
}

// Puts the finished layer on the background picture. The canvas takes the picture's pixel size,
// and the symbol's size comes from the background block instead of `config.size`.
Result<VectorScene> onBackground(const SymbolLayer& layer, const config::GeneratorConfig& config, const QString& seed)
{
    Result<QImage> picture = cachedDataUrlImage(config.qrBackgroundDataUrl);
    if (!picture)
        return fail(backgroundFailure(picture.error()));
    if (picture->isNull() || picture->width() <= 0 || picture->height() <= 0)
        return fail(backgroundFailure(u"图片加载失败"_s));

    VectorScene scene;
    scene.size = QSizeF(picture->size());
    // This overload has no failing path, so its result is used without a test.
    Result<SceneImage> backdrop = embeddedPicture(config.qrBackgroundDataUrl, *picture);
    scene.items.emplace_back(std::move(*backdrop));

    const double width = scene.size.width();
    const double height = scene.size.height();
    const BackgroundBlock block = computeBackgroundBlock(config, width, height);
    const QPointF corner = placeBackgroundBlock(config, width, height, block.blockSize, block.outerPadding);
    const QRectF symbol(corner.x() + block.cardPadding, corner.y() + block.cardPadding, block.qrSize, block.qrSize);
    const double side = layer.scene.size.width();
    // Scale from layer pixels to the placed symbol: a layer of 300 in a qrSize of 150 gives 0.5.
    // The divisor is at least 1 because symbolLayer refuses smaller sizes.
    const double k = block.qrSize / side;

    if (config.qrBackgroundCardEnabled) {
        const QRectF card(corner, QSizeF(block.blockSize, block.blockSize));
        const QPainterPath cardPath = roundedRectPath(card.x(), card.y(), card.width(), card.height(),
                                                      config.qrBackgroundCardRadius);
        if (config.qrBackgroundShadowEnabled && config.qrBackgroundShadowBlur > 0) {
            const double blur = config.qrBackgroundShadowBlur;
            // A blur setting of 24 passes 12 as the blur and moves the shadow 8 pixels down.
            ShadowPicture shadow = renderDropShadow(
                cardPath, colorWithOpacity(config.qrBackgroundShadowColor, config.qrBackgroundShadowOpacity), blur / 2,
                QPointF(0, roundHalfUp(blur / 3)));
            // A null shadow image is skipped and the card is still drawn.
            if (!shadow.image.isNull()) {
                SceneImage image;
                image.target = QRectF(shadow.topLeft, QSizeF(shadow.image.size()));
                image.image = std::move(shadow.image);
                scene.items.emplace_back(std::move(image));
            }
        }
        scene.fill(cardPath, colorWithOpacity(config.qrBackgroundCardColor, config.qrBackgroundCardOpacity));

        if (config.qrBackgroundCardPattern == u"dots"_s && config.qrBackgroundDotDensity > 0
            && layer.visualModuleCount > 0) {
            // Dots wholly inside the card's straight part need no cut.
            const double r = std::min({config.qrBackgroundCardRadius, card.width() / 2, card.height() / 2});
            // These two bands form a cross that leaves out the four corner squares. On a 200-pixel
            // card with radius 20, one spans 20 to 180 across at full height, the other 20 to 180
            // down at full width. A dot inside either band cannot cross a rounded corner and
            // avoids the costly intersection.
            const QRectF safeAcross = card.adjusted(r, 0, -r, 0);
            const QRectF safeDown = card.adjusted(0, r, 0, -r);
            const ModuleShape shape = moduleShapeFromText(config.qrModuleShape);
            QPainterPath dots; // never overlapping: even-odd as the symbol's modules
            for (const CardDotCell& dot : cardDotCells({card, symbol, layer.visualModuleCount}, config, seed)) {
                const QPainterPath outline = moduleOutline(shape, dot.cell, config.qrModuleSizePercent, dot.row, dot.col).asPath();
                const QRectF bounds = outline.boundingRect();
                if (safeAcross.contains(bounds) || safeDown.contains(bounds))
                    dots.addPath(outline);
                else
                    dots.addPath(outline.intersected(cardPath));
            }
            scene.fill(dots, colorWithOpacity(config.qrBackgroundDotColor, config.qrBackgroundDotOpacity));
        }

        // The layer's hole shows whatever lies beneath, which here is the card, so the picture is
        // painted again in the hole's shape. It has to follow the card and dots; without a card
        // the backdrop already shows through.
        if (config.qrLogoCutout && !config.qrLogoDataUrl.isEmpty()) {
            // The layout is computed for the layer's own side and then scaled by k, so this shape
            // matches the hole cut in symbolLayer. A backgroundX of 120 at k = 0.5 lies 60 pixels
            // right of the symbol's corner.
            const LogoLayout logo = computeLogoLayout(side, config);
            const QPainterPath hole = roundedRectPath(symbol.x() + logo.backgroundX * k, symbol.y() + logo.backgroundY * k,
                                                      logo.backgroundSize * k, logo.backgroundSize * k,
                                                      logo.clearRadius * k);
            // The picture is drawn at its natural size here, so one pixel a unit loses nothing.
            scene.items.emplace_back(clippedPicture(*picture, QRectF(QPointF(0, 0), scene.size), hole, 1));
        }
    }

    // Scales by k first, then moves the layer's origin to the symbol's corner.
    appendScene(scene, layer.scene, QTransform(k, 0, 0, k, symbol.x(), symbol.y()));
    // The module width shrinks or grows with the layer: 10 at k = 0.5 becomes 5.
    scene.moduleWidth = layer.scene.moduleWidth * k;
    scene.moduleOrigin = symbol.topLeft();
    return scene;
}

} // namespace

Result<VectorScene> renderQrScene(const batch::BatchRow& row, const config::GeneratorConfig& config)
{
    Result<SymbolLayer> layer = symbolLayer(row.content, config);
    if (!layer)
        return fail(layer.error());
    if (config.qrBackgroundDataUrl.isEmpty())
        return std::move(layer->scene);
    // The row key serves as the seed for the card dots.
    return onBackground(*layer, config, batch::rowKey(row));
}

} // namespace mazhou::render
