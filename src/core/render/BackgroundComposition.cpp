/*
 * Puts a rendered QR image on a background picture, optionally on a rounded card with a shadow, a
 * dot pattern and a hole for the logo. composeQrBackground loads the picture, lets
 * computeBackgroundBlock size the symbol and card and placeBackgroundBlock position them, then
 * paints from back to front. All layout is in pixels of the whole picture; the view's scale and
 * offset sit only in the painter's transform, so a partial or reduced view has the same layout and
 * dots as the full image. The dots come from a seeded random sequence, so the order in which cells
 * are visited is part of the result.
 */
#include "render/BackgroundComposition.h"

#include "common/Format.h"
#include "render/DataUrl.h"
#include "render/DrawingPrimitives.h"
#include "render/DropShadow.h"
#include "render/LogoComposition.h"
#include "render/PictureCache.h"
#include "render/QrShapes.h"
#include "render/SeededRandom.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

// Where the block sits along one axis: Start is the left or top edge, End the right or bottom one.
enum class Anchor { Start, Middle, End };

// Only the end of the text counts here and only its beginning in verticalAnchor, so "top-left"
// gives Start on both axes and "top" alone is centred horizontally. Text that matches neither side
// falls back to the middle.
Anchor horizontalAnchor(const QString& position)
{
    if (position.endsWith(u"left"_s))
        return Anchor::Start;
    if (position.endsWith(u"right"_s))
        return Anchor::End;
    return Anchor::Middle;
}

Anchor verticalAnchor(const QString& position)
{
    if (position.startsWith(u"top"_s))
        return Anchor::Start;
    if (position.startsWith(u"bottom"_s))
        return Anchor::End;
    return Anchor::Middle;
}

// With room 1000, a block of 300 and padding 40, Start gives 40, End 660 and Middle 350.
double anchoredOffset(Anchor anchor, double room, double blockSize, double padding)
{
    double offset = anchor == Anchor::Start ? padding
        : anchor == Anchor::End             ? room - padding - blockSize
                                            : (room - blockSize) / 2;
    // The upper limit comes first and the lower one last, so 0 wins when the block is larger than
    // the room: with room 200 and a block of 232 the limit is -32, the result 0, and the block
    // runs over the far edge only.
    offset = std::min(offset, room - blockSize);
    offset = std::max(offset, 0.0);
    return roundHalfUp(offset);
}

// Distance from a point to a square (0 inside it).
double distanceToSquare(QPointF point, const QRectF& square)
{
    // At most one of the two differences is positive on an axis, and between the edges the 0 wins.
    const double dx = std::max({square.left() - point.x(), 0.0, point.x() - square.right()});
    const double dy = std::max({square.top() - point.y(), 0.0, point.y() - square.bottom()});
    return std::hypot(dx, dy);
}

} // namespace

QString backgroundFailure(const QString& reason)
{
    return u"背景图读取失败："_s + reason;
}

Result<QSize> backgroundPictureSize(const config::GeneratorConfig& config)
{
    const Result<QImage> picture = cachedDataUrlImage(config.qrBackgroundDataUrl);
    if (!picture)
        return fail(backgroundFailure(picture.error()));
    // A null picture stands for a square of the configured size. composeQrBackground picks its
    // surface size by the same rule, and the two have to stay alike for the reported size to match
    // the image.
    if (picture->isNull())
        return QSize(int(roundHalfUp(config.size)), int(roundHalfUp(config.size)));
    return picture->size();
}

// Fits the symbol into the shorter side after both paddings. For an 800x600 picture, outer padding
// 40, card padding 20 and size 512, 600 - 120 leaves 480, so the symbol is 480 and the block 520.
// The floor of 32 wins over the fit, so on a tiny picture the block can be larger than the
// picture.
BackgroundBlock computeBackgroundBlock(const config::GeneratorConfig& config, double width, double height)
{
    BackgroundBlock block;
    block.outerPadding = config.qrBackgroundPadding;
    block.cardPadding = config.qrBackgroundCardEnabled ? config.qrBackgroundCardPadding : 0;
    const double available = std::max(32.0, std::min(width, height) - 2 * (block.outerPadding + block.cardPadding));
    block.qrSize = std::max(32.0, std::min(config.size, available));
    block.blockSize = block.qrSize + 2 * block.cardPadding;
    return block;
}

QPointF placeBackgroundBlock(const config::GeneratorConfig& config, double width, double height, double blockSize,
                             double outerPadding)
{
    // The percentages apply to the free room, not to the picture's width: 50 with width 1000 and a
    // block of 300 gives 350, and 100 puts the block flush with the far edge. The outer padding
    // plays no part in this mode.
    if (config.qrBackgroundPosition == u"custom"_s) {
        return {roundHalfUp(config.qrBackgroundCustomX / 100 * std::max(0.0, width - blockSize)),
                roundHalfUp(config.qrBackgroundCustomY / 100 * std::max(0.0, height - blockSize))};
    }
    return {anchoredOffset(horizontalAnchor(config.qrBackgroundPosition), width, blockSize, outerPadding),
            anchoredOffset(verticalAnchor(config.qrBackgroundPosition), height, blockSize, outerPadding)};
}

std::vector<CardDotCell> cardDotCells(const CardDotsArea& area, const config::GeneratorConfig& config,
                                      const QString& seed)
{
    // 1. Pitch, density and fade distance.
    const double u = area.symbol.width() / area.visualModuleCount;
    const double density = clampSetting(config.qrBackgroundDotDensity, 0, 100) / 100;
    // At least one module, which also keeps the division by it below valid when the card padding
    // is 0.
    const double fade = std::max(1.4 * config.qrBackgroundCardPadding, u);
    // 2. The random source of this row.
    SeededRandom random(seed + u"|qr-card-dots"_s);
    // 3. The grid round the card, relative to the symbol's corner.
    const QRectF& card = area.card;
    const QRectF& symbol = area.symbol;
    // The extra cell on each side is a margin against rounding; the centre test below drops the
    // surplus. With the card at 100, the symbol at 120 and a pitch of 8, floor(-2.5) - 1 gives -4.
    // Cells left of or above the symbol therefore have negative indices.
    const int firstCol = static_cast<int>(std::floor((card.left() - symbol.left()) / u)) - 1;
    const int lastCol = static_cast<int>(std::ceil((card.right() - symbol.left()) / u)) + 1;
    const int firstRow = static_cast<int>(std::floor((card.top() - symbol.top()) / u)) - 1;
    const int lastRow = static_cast<int>(std::ceil((card.bottom() - symbol.top()) / u)) + 1;

    // 4. Rows, then columns, ascending; a number is drawn only for cells that pass both skips.
    std::vector<CardDotCell> cells;
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            const QRectF cell(symbol.left() + c * u, symbol.top() + r * u, u, u);
            const QPointF centre = cell.center();
            if (centre.x() < card.left() || centre.x() > card.right() || centre.y() < card.top()
                || centre.y() > card.bottom())
                continue;
            // The strict comparisons keep a cell that merely shares an edge with the symbol.
            const bool overlapsSymbol = cell.left() < symbol.right() && cell.right() > symbol.left()
                && cell.top() < symbol.bottom() && cell.bottom() > symbol.top();
            if (overlapsSymbol)
                continue;
            // The weight falls from 1 beside the symbol to 0.55 at the fade distance and beyond.
            // Halfway it is 0.775, so a density of 0.4 gives a threshold of 0.31.
            const double weight = 0.55 + 0.45 * (1 - std::min(1.0, distanceToSquare(centre, symbol) / fade));
            // One more or one fewer number drawn here would shift the sequence for all later cells
            // and change the pattern for the same seed.
            if (random.next() <= density * weight)
                cells.push_back({cell, r, c});
        }
    }
    return cells;
}

void drawCardDots(QPainter& painter, const CardDotsArea& area, const config::GeneratorConfig& config,
                  const QString& seed)
{
    // Clipped to the card's outline.
    const QRectF& card = area.card;
    // The save and restore pair keeps the clip from cutting off what the caller paints next.
    painter.save();
    painter.setClipPath(roundedRectPath(card.x(), card.y(), card.width(), card.height(),
                                        config.qrBackgroundCardRadius));
    const QColor color = colorWithOpacity(config.qrBackgroundDotColor, config.qrBackgroundDotOpacity);
    // The dots take the shape and size percentage set for the symbol's modules, so they change
    // together with those settings.
    const ModuleShape shape = moduleShapeFromText(config.qrModuleShape);
    for (const CardDotCell& dot : cardDotCells(area, config, seed))
        drawModule(painter, shape, dot.cell, config.qrModuleSizePercent, dot.row, dot.col, color);
    painter.restore();
}

Result<QImage> composeQrBackground(const QImage& qrImage, const config::GeneratorConfig& config,
                                   const QString& seed, int visualModuleCount, const RenderView& view)
{
    // 1. The picture, and its copy at the view's scale (the same picture when drawn whole).
    const Result<QImage> picture = cachedDataUrlImage(config.qrBackgroundDataUrl);
    if (!picture)
        return fail(backgroundFailure(picture.error()));
    // The upper bound means a view never enlarges the picture; the lower one keeps the scale above
    // 0.
    const double scale = std::clamp(view.scale, 1e-6, 1.0);
    const Result<QImage> drawn = scale < 1 ? cachedScaledDataUrlImage(config.qrBackgroundDataUrl, scale) : picture;
    if (!drawn)
        return fail(backgroundFailure(drawn.error()));

    // 2. A surface for the viewed part of the picture's size, the picture over all of it. The
    //    painter works in the whole image's pixels from here on.
    const QSize surfaceSize = picture->isNull() ? QSize(int(roundHalfUp(config.size)), int(roundHalfUp(config.size)))
                                                : picture->size();
    const QRectF whole(QPointF(0, 0), QSizeF(surfaceSize));
    // An empty view area asks for the whole picture, while one lying wholly outside it leaves
    // nothing to draw and fails.
    const QRectF area = view.area.isEmpty() ? whole : view.area.intersected(whole);
    if (area.isEmpty())
        return fail(u"无法创建背景画布"_s);
    // The small subtraction stops a rounding error from adding a pixel, so a product of
    // 30.0000000000001 gives 30 and not 31. The minimum of 1 keeps very small views drawable.
    QImage surface(std::max(1, int(std::ceil(area.width() * scale - 1e-9))),
                   std::max(1, int(std::ceil(area.height() * scale - 1e-9))), QImage::Format_ARGB32_Premultiplied);
    if (surface.isNull())
        return fail(u"无法创建背景画布"_s);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is blended onto
    // it.
    surface.fill(Qt::transparent);
    QPainter painter(&surface);
    // The calls apply to a point in reverse order: it is moved by the area's corner first and
    // scaled second, which puts that corner at the surface's origin. Swapped, the offset would no
    // longer be scaled.
    painter.scale(scale, scale);
    painter.translate(-area.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    // A smaller copy drawn back up to the image's size lands on the surface pixel for pixel.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1);
    painter.drawImage(whole, *drawn);

    // 3. Block, position, symbol.
    const double width = surfaceSize.width();
    const double height = surfaceSize.height();
    const BackgroundBlock block = computeBackgroundBlock(config, width, height);
    const QPointF corner = placeBackgroundBlock(config, width, height, block.blockSize, block.outerPadding);
    const QRectF symbol(corner.x() + block.cardPadding, corner.y() + block.cardPadding, block.qrSize, block.qrSize);

    // 4. The card with its shadow, dots and the cutout hole.
    if (config.qrBackgroundCardEnabled) {
        const QRectF card(corner, QSizeF(block.blockSize, block.blockSize));
        const QPainterPath cardPath = roundedRectPath(card.x(), card.y(), card.width(), card.height(),
                                                      config.qrBackgroundCardRadius);
        // The shadow goes under the card, so it is painted first. A blur of 24 passes a radius of
        // 12 and moves the shadow down by 8.
        if (config.qrBackgroundShadowEnabled && config.qrBackgroundShadowBlur > 0) {
            const double blur = config.qrBackgroundShadowBlur;
            drawDropShadow(painter, cardPath,
                           colorWithOpacity(config.qrBackgroundShadowColor, config.qrBackgroundShadowOpacity),
                           blur / 2, QPointF(0, roundHalfUp(blur / 3)));
        }
        painter.fillPath(cardPath, colorWithOpacity(config.qrBackgroundCardColor, config.qrBackgroundCardOpacity));

        // cardDotCells divides by the module count, so a count of 0 has to skip the dots.
        if (config.qrBackgroundCardPattern == u"dots"_s && config.qrBackgroundDotDensity > 0 && visualModuleCount > 0)
            drawCardDots(painter, {card, symbol, visualModuleCount}, config, seed);

        if (config.qrLogoCutout && !config.qrLogoDataUrl.isEmpty() && !qrImage.isNull()) {
            // The logo layout is computed in the QR image's own pixels and then scaled to the
            // drawn symbol: a 1024 pixel image drawn at 512 gives a factor of 0.5. The null check
            // above keeps this side from being 0.
            const double side = std::min(qrImage.width(), qrImage.height());
            const LogoLayout logo = computeLogoLayout(side, config);
            const double k = block.qrSize / side;
            painter.save();
            // The hole is made by painting the picture again inside the clip, over the card and
            // its dots, because they are already blended into the surface. Drawing it over the
            // same whole rectangle keeps it aligned with the picture around the card.
            painter.setClipPath(roundedRectPath(symbol.x() + logo.backgroundX * k, symbol.y() + logo.backgroundY * k,
                                                logo.backgroundSize * k, logo.backgroundSize * k,
                                                logo.clearRadius * k));
            painter.drawImage(whole, *drawn);
            painter.restore();
        }
    }

    // 5. The symbol, scaled by nearest neighbour (anti-aliasing would filter it too); a view
    //    smaller than the image smooths it, as any picture shrunk for viewing is.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawImage(symbol, qrImage);
    // Painting has to end before the image is handed out, since the painter would otherwise still
    // be active on it when the result is built.
    painter.end();
    return surface;
}

} // namespace mazhou::render
