/*
 * Checks the watermark from its text and position up to the pixels and the converted file. Text is
 * split into lines, the block of lines is placed by an anchor and a padding, and drawing then
 * changes the canvas in place. The drawing tests start from a plain canvas and look for pixels
 * that differ, since exact glyph shapes depend on the font. The last test goes through the whole
 * image conversion and compares encoded bytes.
 */
#include "tools/ImageConversion.h"
#include "tools/Watermark.h"

#include <QBuffer>
#include <QFontInfo>
#include <QImage>
#include "ToolsTestPrinting.h"

#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::tools;
using namespace Qt::StringLiterals;

namespace {

// Opaque black, so white text shows up as pixels that are not black.
QImage blackCanvas(int width, int height)
{
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    return canvas;
}

/// The bounding box of pixels that differ from black.
QRect inkBox(const QImage& image)
{
    // Starts as a null rectangle, which a union ignores, so the first inked pixel sets the box.
    // Without ink it stays empty. The mask leaves out the alpha byte, which is set even in black
    // pixels.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Full opacity keeps the pixel checks clear of blending with the canvas. The settings not named
// here keep their defaults.
WatermarkSettings onWith(const QString& text, WatermarkPosition position = WatermarkPosition::BottomRight)
{
    WatermarkSettings watermark;
    watermark.enabled = true;
    watermark.text = text;
    watermark.position = position;
    watermark.opacity = 100;
    return watermark;
}

} // namespace

// Blank lines go before the limit of six is applied. Row 4 has ten lines, three of them blank, and
// still yields 1 to 6; cutting first would have stopped at 3.
TEST(WatermarkLines, TrimmedNonEmptyAtMostSix)
{
    struct Case { const char* text; QStringList expected; };
    const Case cases[] = {
        /* 0 */ {"  码舟  ", {u"码舟"_s}},
        /* 1 */ {"a\r\nb\n\n  \nc", {u"a"_s, u"b"_s, u"c"_s}},
        /* 2 */ {"   ", {}},
        /* 3 */ {"1\n2\n3\n4\n5\n6\n7\n8", {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}},
        /* 4 */ {"\n\n1\n \n2\n3\n4\n5\n6\n7", {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}}, // empty lines do not count
        /* 5 */ {"\u3000x\u00a0", {u"x"_s}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(watermarkLines(QString::fromUtf8(cases[i].text)), cases[i].expected) << "row " << i;
}

TEST(WatermarkAnchor, NineAnchorsWithPadding)
{
    // With padding 28 the right column starts at 1000 - 200 - 28 = 772 and the bottom row at 500 -
    // 100 - 28 = 372. Centred positions ignore the padding: (1000 - 200) / 2 = 400 and (500 - 100)
    // / 2 = 200.
    const QSizeF canvas(1000, 500);
    const QSizeF block(200, 100);
    struct Case { WatermarkPosition position; QPointF expected; };
    const Case cases[] = {
        /* 0 */ {WatermarkPosition::TopLeft, {28, 28}},
        /* 1 */ {WatermarkPosition::Top, {400, 28}},
        /* 2 */ {WatermarkPosition::TopRight, {772, 28}},
        /* 3 */ {WatermarkPosition::Left, {28, 200}},
        /* 4 */ {WatermarkPosition::Center, {400, 200}},
        /* 5 */ {WatermarkPosition::Right, {772, 200}},
        /* 6 */ {WatermarkPosition::BottomLeft, {28, 372}},
        /* 7 */ {WatermarkPosition::Bottom, {400, 372}},
        /* 8 */ {WatermarkPosition::BottomRight, {772, 372}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(watermarkAnchor(cases[i].position, canvas, block, 28), cases[i].expected) << "row " << i;
    // A block larger than the canvas starts at the padding whatever the anchor.
    EXPECT_EQ(watermarkAnchor(WatermarkPosition::BottomRight, {100, 50}, {300, 200}, 10), QPointF(10, 10));
    // Centring alone would give (100 - 300) / 2 = -100 and (50 - 200) / 2 = -75. Both are raised
    // to 10, so the beginning of the text stays visible and the far end is cut off.
    EXPECT_EQ(watermarkAnchor(WatermarkPosition::Center, {100, 50}, {300, 200}, 10), QPointF(10, 10));
    // An unknown name falls back to the bottom right corner.
    EXPECT_EQ(watermarkPositionFromText(u"middle"_s), WatermarkPosition::BottomRight);
    EXPECT_EQ(watermarkPositionFromText(u"top-left"_s), WatermarkPosition::TopLeft);
}

TEST(Watermark, LandsInTheAnchoredCorner)
{
    struct Case { WatermarkPosition position; bool right, bottom; };
    const Case cases[] = {
        /* 0 */ {WatermarkPosition::TopLeft, false, false},
        /* 1 */ {WatermarkPosition::TopRight, true, false},
        /* 2 */ {WatermarkPosition::BottomLeft, false, true},
        /* 3 */ {WatermarkPosition::BottomRight, true, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        QImage canvas = blackCanvas(400, 300);
        WatermarkSettings watermark = onWith(u"MZ"_s, cases[i].position);
        watermark.padding = 20;
        drawWatermark(canvas, watermark);
        const QRect ink = inkBox(canvas);
        // Must hold before the checks below, as an empty box has no meaningful centre or edges.
        ASSERT_FALSE(ink.isEmpty()) << "row " << i;
        // The centre of the ink is compared with the middle of the 400 × 300 canvas, which does
        // not depend on the exact size of the glyphs.
        EXPECT_EQ(ink.center().x() > 200, cases[i].right) << "row " << i;
        EXPECT_EQ(ink.center().y() > 150, cases[i].bottom) << "row " << i;
        // The text keeps its padding (glyph side bearings and the blur may reach a few px further).
        EXPECT_GE(cases[i].right ? 400 - ink.right() : ink.left(), 12) << "row " << i;
        // The limits lie below the padding of 20 to leave room for that: 12 px sideways, 8 px up
        // and down.
        EXPECT_GE(cases[i].bottom ? 300 - ink.bottom() : ink.top(), 8) << "row " << i;
    }
}

TEST(Watermark, BlankTextOrOffDrawsNothing)
{
    const QImage untouched = blackCanvas(200, 100);
    // The second entry is a lambda called on the spot: real text with the watermark switched off.
    // Together the two cover both reasons for not drawing.
    for (const WatermarkSettings& watermark : {onWith(u"   \n \t "_s), [] { auto w = onWith(u"码舟"_s); w.enabled = false; return w; }()}) {
        // The copy shares its pixels until it is painted on, and painting detaches it, so
        // untouched stays a valid reference.
        QImage canvas = untouched;
        drawWatermark(canvas, watermark);
        EXPECT_EQ(canvas, untouched);
    }
    // Opacity 0: neither the text nor its shadow shows.
    QImage canvas = untouched;
    WatermarkSettings invisible = onWith(u"码舟"_s);
    invisible.opacity = 0;
    drawWatermark(canvas, invisible);
    EXPECT_EQ(canvas, untouched);
}

TEST(Watermark, ColourOpacityAndShadow)
{
    QImage canvas(300, 120, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    // Solid squares have large areas without smoothed edges, where the full text colour must
    // appear.
    WatermarkSettings watermark = onWith(u"■■■"_s, WatermarkPosition::Center);
    watermark.color = u"#FF0000"_s;
    watermark.fontSize = 60;
    drawWatermark(canvas, watermark);
    // Somewhere the text is pure red; somewhere just outside it the shadow darkens the white.
    bool red = false, shadow = false;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const QColor c = canvas.pixelColor(x, y);
            red |= c.red() > 240 && c.green() < 15 && c.blue() < 15;
            // Shadow on white is a neutral grey, with the three channels nearly equal. The
            // smoothed edge of the red text also lies between the colours, but its green and blue
            // fall far below its red, so it does not count. The limit of 250 leaves out the bare
            // canvas.
            shadow |= c.red() < 250 && c.red() > 120 && qAbs(c.red() - c.green()) < 4 && qAbs(c.green() - c.blue()) < 4;
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(shadow);

    // A colour that is not six hexadecimal digits draws black.
    QImage grey(100, 60, QImage::Format_ARGB32_Premultiplied);
    // On mid-grey, with a lightness of about 128, black text stands out clearly from the
    // background.
    grey.fill(QColor(128, 128, 128));
    watermark.color = u"red"_s;
    watermark.fontSize = 30;
    drawWatermark(grey, watermark);
    bool black = false;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            black |= grey.pixelColor(x, y).lightness() < 10;
    EXPECT_TRUE(black);
}

TEST(Watermark, ChineseTextHasRealGlyphs)
{
    // QFontInfo describes the font the system really picked, not the one asked for, so a machine
    // without a suitable font fails here.
    const QFontInfo info(watermarkFont(40));
    EXPECT_TRUE(info.family().contains(u"CJK"_s)) << info.family().toStdString();
    // Missing glyphs would all draw as the same box: two different characters must differ.
    QImage first = blackCanvas(120, 80), second = blackCanvas(120, 80);
    drawWatermark(first, onWith(u"码"_s, WatermarkPosition::Center));
    drawWatermark(second, onWith(u"舟"_s, WatermarkPosition::Center));
    // If the first character drew nothing, the two pictures could differ for that reason alone.
    EXPECT_FALSE(inkBox(first).isEmpty());
    EXPECT_NE(first, second);
}

TEST(ConvertImage, WatermarkOfSpacesStillWritesTheImage)
{
    QImage picture(50, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    // The buffer writes into png, which is declared first and so outlives it.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "png");

    ImageToolSettings plain;
    plain.format = ImageFormatChoice::Png;
    ImageToolSettings stamped = plain;
    // Switched on but with blank text, so the conversion goes through its watermark settings and
    // finds no line to draw.
    stamped.watermark = onWith(u"   "_s);
    const auto a = convertImage({u"g"_s, u"/g.png"_s, png}, plain);
    const auto b = convertImage({u"g"_s, u"/g.png"_s, png}, stamped);
    ASSERT_TRUE(a && b);
    // The encoded files must be identical, not merely look the same.
    EXPECT_EQ(a->bytes, b->bytes);
    stamped.watermark.text = u"码舟"_s;
    const auto c = convertImage({u"g"_s, u"/g.png"_s, png}, stamped);
    ASSERT_TRUE(c.has_value());
    // The counterpart to the equality above: real text changes the bytes, which shows that the
    // conversion does apply the watermark.
    EXPECT_NE(a->bytes, c->bytes);
}
