// Grid, alignment centres, logo and background layout, random source, colours,
// module shapes and eyes: the measurable geometry of the renderer.
#include "render/BackgroundComposition.h"
#include "render/DrawingPrimitives.h"
#include "render/LogoComposition.h"
#include "render/ModuleGrid.h"
#include "render/QrRenderer.h"
#include "render/QrShapes.h"
#include "render/SeededRandom.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace mazhou::render;
using mazhou::config::GeneratorConfig;
using namespace Qt::StringLiterals;

TEST(ModuleGrid, BoundariesAreWholePixelsThatTileTheImage)
{
    const ModuleGrid grid = computeModuleGrid(420, 25);
    ASSERT_EQ(grid.boundaries.size(), 26u);
    const std::vector<int> head(grid.boundaries.begin(), grid.boundaries.begin() + 6);
    EXPECT_EQ(head, (std::vector<int>{0, 17, 34, 50, 67, 84}));
    EXPECT_EQ(grid.boundaries[24], 403);
    EXPECT_EQ(grid.boundaries[25], 420);
    // Cells of 17 pixels except the 3rd, 8th, 13th, 18th and 23rd, which are 16.
    for (int k = 0; k < 25; ++k)
        EXPECT_EQ(gridBlock(grid, 0, k, 1, 1).width(), (k % 5 == 2) ? 16 : 17) << "cell " << k + 1;

    // Every size and count: the last boundary is the size, cells never shrink below 0.
    for (const double size : {120.0, 333.0, 420.0, 1200.0}) {
        for (const int count : {21, 25, 57, 181}) {
            const ModuleGrid g = computeModuleGrid(size, count);
            EXPECT_EQ(g.boundaries.back(), int(size));
            EXPECT_EQ(gridBlock(g, 0, 0, count, count), QRect(0, 0, int(size), int(size)));
        }
    }
    // Halves round up: 10 cells over 15 pixels put boundary 1 at round(1.5) = 2.
    EXPECT_EQ(computeModuleGrid(15, 10).boundaries[1], 2);
}

TEST(ModuleGrid, VersionOneWithMarginTwoHasTwentyFiveCells)
{
    const QrRenderResult result = *renderQrSymbol(u"1"_s, GeneratorConfig{});
    EXPECT_EQ(result.visualModuleCount, 25);
    EXPECT_EQ(result.image.size(), QSize(420, 420));
    EXPECT_TRUE(alignmentCentres(1).empty());
}

TEST(ModuleGrid, AlignmentCentresFollowTheStandardsTable)
{
    struct Case {
        int version;
        std::vector<int> axis;
    };
    const Case cases[] = {
        {2, {6, 18}},          {7, {6, 22, 38}},          {14, {6, 26, 46, 66}},
        {22, {6, 26, 50, 74, 98}}, {32, {6, 34, 60, 86, 112, 138}}, {36, {6, 24, 50, 76, 102, 128, 154}},
        {39, {6, 26, 54, 82, 110, 138, 166}}, {40, {6, 30, 58, 86, 114, 142, 170}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(alignmentCoordinates(c.version), c.axis) << "version " << c.version;

    // Version 32: 36 pairs less the three on finders, rows outer, columns inner.
    const std::vector<GridPoint> centres = alignmentCentres(32);
    ASSERT_EQ(centres.size(), 33u);
    EXPECT_EQ(centres.front(), (GridPoint{6, 34}));
    EXPECT_EQ(centres[3], (GridPoint{6, 112})); // (6, 138) is the top-right finder
    EXPECT_EQ(centres[4], (GridPoint{34, 6}));
    EXPECT_EQ(centres.back(), (GridPoint{138, 138}));
    // Version 7 keeps the patterns on the timing lines (row 6 or column 6).
    const std::vector<GridPoint> seven = alignmentCentres(7);
    EXPECT_EQ(seven, (std::vector<GridPoint>{{6, 22}, {22, 6}, {22, 22}, {22, 38}, {38, 22}, {38, 38}}));
}

TEST(LogoLayout, DefaultsOnA420PixelImage)
{
    GeneratorConfig config;
    LogoLayout layout = computeLogoLayout(420, config);
    EXPECT_EQ(layout.logoBoxSize, 84);
    EXPECT_EQ(layout.logoX, 168);
    EXPECT_EQ(layout.logoY, 168);
    EXPECT_EQ(layout.visualSize, 88);
    EXPECT_EQ(layout.borderX, 166);
    EXPECT_EQ(layout.borderRadius, 10);
    EXPECT_EQ(layout.backgroundSize, 104);
    EXPECT_EQ(layout.backgroundX, 158);
    EXPECT_EQ(layout.clearRadius, 18);
    EXPECT_EQ(layout.logoRadius, 8);

    config.qrLogoCircle = true;
    layout = computeLogoLayout(420, config);
    EXPECT_EQ(layout.logoRadius, 42);
    EXPECT_EQ(layout.borderRadius, 44);
    EXPECT_EQ(layout.clearRadius, 52);
}

TEST(BackgroundBlock, SizeAndPlaceOnPictures)
{
    struct Case {
        double width, height;
        QString position;
        double customX, customY;
        bool card;
        double qrSize, blockSize;
        QPointF corner;
    };
    const Case cases[] = {
        /* 1 */ {1920, 1080, u"center"_s, 50, 50, true, 420, 444, {738, 318}},
        /* 2 */ {100, 100, u"center"_s, 50, 50, true, 32, 56, {22, 22}},
        /* 3 */ {1920, 1080, u"bottom-right"_s, 50, 50, true, 420, 444, {1920 - 32 - 444, 1080 - 32 - 444}},
        /* 4 */ {1920, 1080, u"top-left"_s, 50, 50, true, 420, 444, {32, 32}},
        /* 5 */ {1920, 1080, u"top"_s, 50, 50, true, 420, 444, {738, 32}},
        /* 6 */ {1920, 1080, u"left"_s, 50, 50, true, 420, 444, {32, 318}},
        /* 7 */ {1920, 1080, u"custom"_s, 0, 100, true, 420, 444, {0, 1080 - 444}},
        /* 8 */ {1920, 1080, u"custom"_s, 25, 50, true, 420, 444, {369, 318}},
        /* 9: the card off: no card padding, the bare symbol */
        {1920, 1080, u"center"_s, 50, 50, false, 420, 420, {750, 330}},
        /* 10: a picture narrower than the block: 0 wins */
        {40, 400, u"right"_s, 50, 50, true, 32, 56, {0, 172}},
        /* 11: 600 × 300: available 300 − 88 = 212 */
        {600, 300, u"bottom"_s, 50, 50, true, 212, 236, {182, 300 - 32 - 236}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        GeneratorConfig config;
        config.qrBackgroundPosition = c.position;
        config.qrBackgroundCustomX = c.customX;
        config.qrBackgroundCustomY = c.customY;
        config.qrBackgroundCardEnabled = c.card;
        const BackgroundBlock block = computeBackgroundBlock(config, c.width, c.height);
        EXPECT_EQ(block.qrSize, c.qrSize) << "case " << i + 1;
        EXPECT_EQ(block.blockSize, c.blockSize) << "case " << i + 1;
        EXPECT_EQ(placeBackgroundBlock(config, c.width, c.height, block.blockSize, block.outerPadding), c.corner)
            << "case " << i + 1;
    }
}

TEST(SeededRandom, FnvOverUtf16UnitsThenTheLcg)
{
    // Empty seed: h = 2166136261, first draw (h × 1664525 + 1013904223) mod 2^32.
    SeededRandom empty{QString()};
    const std::uint32_t first = 2166136261u * 1664525u + 1013904223u;
    EXPECT_DOUBLE_EQ(empty.next(), first / 4294967296.0);
    EXPECT_DOUBLE_EQ(empty.next(), std::uint32_t(first * 1664525u + 1013904223u) / 4294967296.0);

    // A whole 16-bit unit goes in at once ("码" is U+7801).
    std::uint32_t h = 2166136261u;
    h = (h ^ 0x7801u) * 16777619u;
    SeededRandom chinese(u"码"_s);
    EXPECT_DOUBLE_EQ(chinese.next(), std::uint32_t(h * 1664525u + 1013904223u) / 4294967296.0);

    // Same seed, same numbers; another seed, others.
    SeededRandom a(u"1|预览图片|abc|qr-card-dots"_s), b(u"1|预览图片|abc|qr-card-dots"_s), c(u"2|x|abc|qr-card-dots"_s);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        const double x = a.next();
        EXPECT_EQ(x, b.next());
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
        differs = differs || x != c.next();
    }
    EXPECT_TRUE(differs);
}

TEST(Colours, HexTextWithOpacity)
{
    struct Case {
        QString hex;
        double opacity;
        QColor expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {u"#101828"_s, 100, QColor(0x10, 0x18, 0x28, 255)},
        {u"#FFaa00"_s, 50, QColor(255, 170, 0, 128)},
        {u"00ff00"_s, 100, QColor(0, 255, 0, 255)}, // the "#" is optional
        {u"red"_s, 100, QColor(0, 0, 0, 255)},      // not hex: black
        {u"#12345"_s, 100, QColor(0, 0, 0, 255)},
        {u"#1234567"_s, 100, QColor(0, 0, 0, 255)},
        {u"#gggggg"_s, 30, QColor(0, 0, 0, 77)},
        {u"#ffffff"_s, 150, QColor(255, 255, 255, 255)}, // clamped to 100
        {u"#ffffff"_s, -5, QColor(255, 255, 255, 0)},
        {u"#ffffff"_s, nan, QColor(255, 255, 255, 0)},   // NaN counts as the minimum
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QColor color = colorWithOpacity(cases[i].hex, cases[i].opacity);
        EXPECT_EQ(color.rgba(), cases[i].expected.rgba()) << "case " << i + 1;
    }
}

namespace {

// Paints one module or eye on a white 40 × 40 surface and returns it.
QImage paintCell(const std::function<void(QPainter&)>& paint, QSize size = {40, 40})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return image;
}

bool isDarkAt(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

} // namespace

TEST(ModuleShapes, SizesAndTheHalfDiscTurns)
{
    const QRectF cell(0, 0, 40, 40);
    // Square at 100 % fills the cell edge to edge; at 99 % a gap appears; below 40 acts as 40.
    QImage full = paintCell([&](QPainter& p) { drawModule(p, ModuleShape::Square, cell, 100, 0, 0, Qt::black); });
    EXPECT_TRUE(isDarkAt(full, 0, 0));
    EXPECT_TRUE(isDarkAt(full, 39, 39));
    QImage smaller = paintCell([&](QPainter& p) { drawModule(p, ModuleShape::Square, cell, 99, 0, 0, Qt::black); });
    EXPECT_GT(qGray(smaller.pixel(0, 0)), 40); // a 0.2-pixel seam of the background
    EXPECT_EQ(qGray(smaller.pixel(1, 1)), 0);
    QImage tiny = paintCell([&](QPainter& p) { drawModule(p, ModuleShape::Square, cell, 10, 0, 0, Qt::black); });
    // 40 % of 40 = 16 pixels centred: 12..28.
    EXPECT_TRUE(isDarkAt(tiny, 13, 13));
    EXPECT_FALSE(isDarkAt(tiny, 10, 20));

    // Circle factor 0.82: diameter 32.8, so (4, 20) is outside and (5, 20) inside.
    QImage circle = paintCell([&](QPainter& p) { drawModule(p, ModuleShape::Circle, cell, 100, 0, 0, Qt::black); });
    EXPECT_TRUE(isDarkAt(circle, 20, 20));
    EXPECT_FALSE(isDarkAt(circle, 2, 20));
    EXPECT_FALSE(isDarkAt(circle, 5, 5)); // corners stay empty

    // Half disc: flat side left at (row + col) mod 4 = 0, then a quarter turn clockwise each step.
    // Side 36 centred (2..38): the flat side's corners are dark, the round side's are not.
    struct Turn {
        int row, col;
        QPoint darkCorner, lightCorner;
    };
    const Turn turns[] = {
        {0, 0, {3, 3}, {36, 3}},   // flat left: top-left dark, top-right round
        {0, 1, {36, 3}, {36, 36}}, // flat top: top-right dark, bottom-right round
        {1, 1, {36, 36}, {3, 36}}, // flat right
        {1, 2, {3, 36}, {3, 3}},   // flat bottom
        {-1, 0, {3, 36}, {3, 3}},  // −1 turns three quarters, like 3
    };
    for (size_t i = 0; i < std::size(turns); ++i) {
        const QImage half = paintCell([&](QPainter& p) {
            drawModule(p, ModuleShape::Half, cell, 100, turns[i].row, turns[i].col, Qt::black);
        });
        EXPECT_TRUE(isDarkAt(half, turns[i].darkCorner.x(), turns[i].darkCorner.y())) << "turn " << i + 1;
        EXPECT_FALSE(isDarkAt(half, turns[i].lightCorner.x(), turns[i].lightCorner.y())) << "turn " << i + 1;
    }
    // −5 is 3 quarter turns: flat bottom, like (1, 2).
    const QImage minusFive = paintCell([&](QPainter& p) { drawModule(p, ModuleShape::Half, cell, 100, -3, -2, Qt::black); });
    const QImage three = paintCell([&](QPainter& p) { drawModule(p, ModuleShape::Half, cell, 100, 1, 2, Qt::black); });
    EXPECT_EQ(minusFive, three);
}

TEST(Eyes, PixelEyeIsRepeatableWithDarkEdgeMiddles)
{
    // The hash on 32-bit unsigned integers, computed here independently.
    const auto reference = [](double x, double y, int n, int i, int j) {
        const std::uint32_t h0 = std::uint32_t(std::lround(17 * x)) ^ std::uint32_t(std::lround(31 * y))
            ^ std::uint32_t(131 * n) ^ std::uint32_t(911 * i) ^ std::uint32_t(3571 * j);
        const std::uint64_t wide = std::uint64_t(h0 ^ (h0 >> 16)) * 0x85EBCA77ull;
        return std::uint32_t(wide & 0xFFFFFFFFu) % 100 < 58;
    };
    int on = 0;
    for (const int x : {0, 34, 353, 1100}) {
        for (int i = 0; i < 7; ++i) {
            for (int j = 0; j < 7; ++j) {
                EXPECT_EQ(pixelEyeDotOn(x, x + 17, 7, i, j), reference(x, x + 17, 7, i, j));
                on += pixelEyeDotOn(x, x + 17, 7, i, j);
            }
        }
    }
    EXPECT_GT(on, 196 * 0.4);
    EXPECT_LT(on, 196 * 0.75);

    // A finder: edge middles and the 3 × 3 core dark; the ring between light.
    const QRectF block(0, 0, 70, 70);
    const QImage eye = paintCell([&](QPainter& p) { drawEye(p, EyeStyle::Pixel, block, Qt::black, Qt::white, 7); }, {70, 70});
    for (const QPoint cell : {QPoint(3, 0), QPoint(3, 6), QPoint(0, 3), QPoint(6, 3), QPoint(2, 2), QPoint(4, 4)})
        EXPECT_TRUE(isDarkAt(eye, cell.x() * 10 + 5, cell.y() * 10 + 5)) << cell.x() << "," << cell.y();
    for (const QPoint cell : {QPoint(1, 1), QPoint(5, 1), QPoint(1, 3), QPoint(3, 5)})
        EXPECT_FALSE(isDarkAt(eye, cell.x() * 10 + 5, cell.y() * 10 + 5)) << cell.x() << "," << cell.y();
    // The ragged corners follow the hash.
    for (const QPoint cell : {QPoint(0, 0), QPoint(1, 0), QPoint(6, 6), QPoint(0, 5)})
        EXPECT_EQ(isDarkAt(eye, cell.x() * 10 + 5, cell.y() * 10 + 5), pixelEyeDotOn(0, 0, 7, cell.y(), cell.x()));
}

TEST(Eyes, RadiiOfTheRoundStyles)
{
    // A 70-pixel finder: m = 10, ring radius 25.5, circle core 15.5.
    const QRectF block(0, 0, 70, 70);
    const QImage circle = paintCell([&](QPainter& p) { drawEye(p, EyeStyle::Circle, block, Qt::black, Qt::white, 7); }, {70, 70});
    EXPECT_TRUE(isDarkAt(circle, 35, 35));       // core
    EXPECT_TRUE(isDarkAt(circle, 35 + 14, 35));  // inside the core radius 15.5
    EXPECT_FALSE(isDarkAt(circle, 35 + 18, 35)); // hole between 15.5 and 25.5
    EXPECT_TRUE(isDarkAt(circle, 35 + 30, 35));  // ring between 25.5 and 35
    EXPECT_FALSE(isDarkAt(circle, 2, 2));        // outside the outer disc

    // Arch: flat bottom corners dark, round top corners light.
    const QImage arch = paintCell([&](QPainter& p) { drawEye(p, EyeStyle::Arch, block, Qt::black, Qt::white, 7); }, {70, 70});
    EXPECT_TRUE(isDarkAt(arch, 1, 68));
    EXPECT_TRUE(isDarkAt(arch, 68, 68));
    EXPECT_FALSE(isDarkAt(arch, 2, 2));
    EXPECT_TRUE(isDarkAt(arch, 35, 35 + 14)); // core disc of radius 15

    // Square: 1-module dark frame, 1-module light ring, 3-module core.
    const QImage square = paintCell([&](QPainter& p) { drawEye(p, EyeStyle::Square, block, Qt::black, Qt::white, 7); }, {70, 70});
    EXPECT_TRUE(isDarkAt(square, 5, 5));
    EXPECT_FALSE(isDarkAt(square, 15, 15));
    EXPECT_TRUE(isDarkAt(square, 25, 25));
}

TEST(Primitives, RoundedRectCornersAreQuadraticAndRadiusIsLimited)
{
    const QPainterPath path = roundedRectPath(0, 0, 100, 40, 50);
    // The radius is limited to h / 2 = 20: the path starts at (20, 0).
    EXPECT_EQ(path.elementAt(0).x, 20);
    EXPECT_EQ(path.elementAt(0).y, 0);
    EXPECT_EQ(path.fillRule(), Qt::WindingFill);
    // The quadratic corner (control point on the corner) passes (100 − 5, 5) at its middle.
    EXPECT_TRUE(path.contains(QPointF(94, 6)));
    EXPECT_FALSE(path.contains(QPointF(98.5, 1.5)));
    EXPECT_TRUE(roundedRectPath(0, 0, 10, 10, 0).contains(QPointF(0.2, 0.2)));
}

// The pixel eye's cells meet without a light seam at sizes whose cells are not whole pixels.
TEST(QrEyes, PixelEyeCellsMeetWithoutSeams)
{
    for (const double size : {500.0, 333.0, 777.0}) {
        GeneratorConfig config;
        config.qrFinderStyle = u"pixel"_s;
        config.size = size;
        const QrRenderResult result = *renderQrSymbol(u"https://example.com/seams"_s, config);
        const ModuleGrid grid = computeModuleGrid(size, result.visualModuleCount);
        const int margin = int(config.margin);
        // The 3 × 3 core of the top-left eye (cells of a seventh of the eye) is one dark
        // square: every pixel the same, its edges aside.
        const QRect eye = gridBlock(grid, margin, margin, 7, 7);
        const double cell = eye.width() / 7.0;
        const QRect core(QPoint(int(std::ceil(eye.x() + 2 * cell)), int(std::ceil(eye.y() + 2 * cell))),
                         QPoint(int(std::floor(eye.x() + 5 * cell)) - 1, int(std::floor(eye.y() + 5 * cell)) - 1));
        const QRgb dark = result.image.pixel(core.center());
        int off = 0;
        for (int y = core.top(); y <= core.bottom(); ++y)
            for (int x = core.left(); x <= core.right(); ++x)
                off += result.image.pixel(x, y) != dark;
        EXPECT_EQ(off, 0) << "size " << size;
    }
}
