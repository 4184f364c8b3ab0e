#pragma once

#include "common/Result.h"
#include "config/GeneratorConfig.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace mazhou::render {

/// The card block on a background picture: the symbol plus the card round it.
struct BackgroundBlock {
    double outerPadding = 0; // qrBackgroundPadding: distance of the block from the picture's edges
    double cardPadding = 0;  // qrBackgroundCardPadding with the card on, else 0
    double qrSize = 0;       // the symbol's side: `size`, unless the picture is too small; never below 32
    double blockSize = 0;    // qrSize + 2 × cardPadding
};

/// The block on a `width` × `height` picture.
BackgroundBlock computeBackgroundBlock(const config::GeneratorConfig& config, double width, double height);

/// The block's top-left corner on the picture for `qrBackgroundPosition` (a named
/// place `outerPadding` inside the edges, centred on an axis the name leaves open,
/// or `custom` percentages of the free room), kept inside the picture when it fits
/// (0 wins when it does not) and rounded to whole pixels, halves up.
QPointF placeBackgroundBlock(const config::GeneratorConfig& config, double width, double height, double blockSize,
                             double outerPadding);

/// Where the card and the symbol lie for the card dots.
struct CardDotsArea {
    QRectF card;             // the card square
    QRectF symbol;           // the placed symbol
    int visualModuleCount;   // module cells across the symbol image, quiet zone included
};

/// One cell of the card dots: where it lies and its place on the symbol's grid.
struct CardDotCell {
    QRectF cell;
    int row = 0;
    int col = 0;
};

/// The cells drawCardDots fills, in drawing order (the random draws of `seed` included).
std::vector<CardDotCell> cardDotCells(const CardDotsArea& area, const config::GeneratorConfig& config,
                                      const QString& seed);

/// Sprinkles dots of `qrModuleShape` on the card around the symbol, on the symbol's own
/// module grid, densest beside it: a cell is drawn when the next number of the random
/// source seeded with `seed` + "|qr-card-dots" is at most density × (0.55 + 0.45 ×
/// (1 − min(1, distance / fade))). The same seed and settings give the same dots.
void drawCardDots(QPainter& painter, const CardDotsArea& area, const config::GeneratorConfig& config,
                  const QString& seed);

/// Which part of a composed image to draw, and how large. The drawing is the same at every
/// scale: a preview of a code on a 30-megapixel photo is the download, drawn smaller.
struct RenderView {
    double scale = 1; // output pixels per image pixel, in (0, 1]
    QRectF area;      // the part of the image, in its own pixels; empty: all of it
};

/// A failure of the background picture, naming it: "背景图读取失败：" and the loader's `reason`.
QString backgroundFailure(const QString& reason);

/// The background picture's natural size (the size of the composed image), from the
/// picture kept by PictureCache.h. Fails as composeQrBackground does.
Result<QSize> backgroundPictureSize(const config::GeneratorConfig& config);

/// Places `qrImage` on the picture of `qrBackgroundDataUrl`, on a card with its shadow
/// and dots when the card is on; a logo cutout shows the picture through its hole.
/// The whole result has the picture's own size; `view` draws a part of it (limited to the
/// picture) and at a smaller scale: ceil(area × scale) pixels. `seed` is the row key,
/// `visualModuleCount` that of the rendered symbol. The decoded picture (and its copy at
/// the view's scale) is kept for the next call.
/// Fails with backgroundFailure of the loader's message ("背景图读取失败：图片加载失败",
/// "…：图片不完整") when the picture cannot be decoded and with "无法创建背景画布" when no
/// surface can be made.
Result<QImage> composeQrBackground(const QImage& qrImage, const config::GeneratorConfig& config,
                                   const QString& seed, int visualModuleCount, const RenderView& view = {});

} // namespace mazhou::render
