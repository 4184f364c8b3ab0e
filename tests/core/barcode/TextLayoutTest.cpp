// Human-readable text placement, EAN/UPC layout with add-ons and guard marks, borders.
#include "BarcodeTestSupport.h"

#include "render/barcode/BarcodeRenderer.h"

#include <functional>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::render;
using namespace Qt::StringLiterals;

namespace {

// Renders `content` as symbology `id`, starting from the shared test configuration and applying
// `change` last, so a test can override any setting made here. A render error is recorded as a
// test failure under `name` and a null image comes back; the calling test carries on with it, so
// one bad render can be followed by further failed expectations.
QImage renderLook(const QString& name, const QString& id, const QString& content,
                  const std::function<void(config::GeneratorConfig&)>& change = {})
{
    config::GeneratorConfig config = test::configFor(id);
    // Set before `change` runs, so every look is drawn on an opaque background unless a test asks
    // otherwise. The white pixel expected inside the border depends on this.
    config.bwipTransparentBackground = false;
    // The default argument is an empty std::function, and calling that would throw, hence the test
    // first.
    if (change)
        change(config);
    const Result<QImage> image = renderBarcodeImage(content, test::barcodeEntry(id), config);
    if (!image) {
        ADD_FAILURE() << name.toStdString() << ": " << image.error().toStdString();
        return {};
    }
    // Kept under a "look-" prefix, so each `name` in this file has to be distinct.
    test::keepSample(*image, u"look-"_s + name);
    return *image;
}

/// The box of dark pixels in rows [top, bottom).
QRect darkBox(const QImage& image, int top, int bottom)
{
    // Starts null, and uniting a null rectangle with a pixel gives just that pixel. Rows without
    // any dark pixel therefore return a null box, which the tests read as "nothing drawn here".
    QRect box;
    // The row range is clamped to the image, so callers may pass bounds beyond its edges; a range
    // that ends up empty gives a null box.
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test::isDark(image, x, y))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// Pixel rows of the bars when the text is below them or absent: an 8 pixel margin, then 113 rows
// of bars, so rows 8 to 120. `barsBottom` is 121, the first row past the bars. With the text
// above, the bars move and these constants no longer apply.
constexpr int barsTop = 8;
constexpr int barsBottom = 8 + 113;

} // namespace

TEST(BarcodeText, VerticalPlacement)
{
    const QImage below = renderLook(u"below"_s, u"code128"_s, u"Text 123"_s);
    const QImage above = renderLook(u"above"_s, u"code128"_s, u"Text 123"_s, [](auto& c) { c.bwipTextYAlign = u"above"_s; });
    const QImage centre = renderLook(u"center"_s, u"code128"_s, u"Text 123"_s, [](auto& c) { c.bwipTextYAlign = u"center"_s; });
    // Starts two rows past the bars so that their lower edge cannot be taken for text.
    EXPECT_FALSE(darkBox(below, barsBottom + 2, below.height()).isNull());
    // Above: the text takes the top rows, the bars move down by as much.
    EXPECT_EQ(above.size(), below.size());
    EXPECT_FALSE(darkBox(above, 0, 20).isNull());
    // The last 8 rows must stay empty as the bottom margin, since the bars now end the image.
    EXPECT_TRUE(darkBox(above, above.height() - 8, above.height()).isNull());
    // Centred on the bars: no room is added.
    EXPECT_EQ(centre.height(), 8 + 113 + 8);
}

TEST(BarcodeText, HorizontalPlacementAndOffsets)
{
    // Looks only under the bars, so it finds the text of images that keep it in the default
    // position below.
    const auto textBox = [](const QImage& image) { return darkBox(image, barsBottom + 2, image.height()); };
    const QImage centre = renderLook(u"x-center"_s, u"code128"_s, u"12"_s);
    const QImage left = renderLook(u"x-left"_s, u"code128"_s, u"12"_s, [](auto& c) { c.bwipTextXAlign = u"left"_s; });
    const QImage right = renderLook(u"x-right"_s, u"code128"_s, u"12"_s, [](auto& c) { c.bwipTextXAlign = u"right"_s; });
    const QImage offLeft = renderLook(u"x-offleft"_s, u"code128"_s, u"12"_s, [](auto& c) { c.bwipTextXAlign = u"offleft"_s; });
    const QImage justify = renderLook(u"x-justify"_s, u"code128"_s, u"1234"_s, [](auto& c) { c.bwipTextXAlign = u"justify"_s; });
    const QImage shifted = renderLook(u"x-offset"_s, u"code128"_s, u"12"_s, [](auto& c) {
        c.bwipTextXOffset = 5;
        c.bwipTextYOffset = -3;
    });

    EXPECT_LT(textBox(left).left(), textBox(centre).left());
    EXPECT_GT(textBox(right).right(), textBox(centre).right());
    EXPECT_NEAR(textBox(left).left(), 8, 6); // the first glyph's side bearing
    // Off to the left: the surface grows to the left and the text ends before the bars.
    EXPECT_GT(offLeft.width(), centre.width());
    // A single row, 28, crosses the bars well above the text, so its leftmost dark pixel is the
    // edge of the first bar.
    EXPECT_LT(textBox(offLeft).right(), darkBox(offLeft, barsTop + 20, barsTop + 21).left());
    // Justified: from the first bar's edge to the last bar's.
    const QRect justified = textBox(justify);
    EXPECT_NEAR(justified.left(), 8, 4);
    // The last bar ends before an 8 pixel margin; counting columns from 0, that is column width -
    // 1 - 8, or width - 9.
    EXPECT_NEAR(justified.right(), justify.width() - 9, 4);
    // 5 points right, 3 points down at 4 pixels per point.
    EXPECT_EQ(textBox(shifted).left() - textBox(centre).left(), 20);
    // A negative Y offset moves the text down, and the image grows by the same amount: 3 points at
    // 4 pixels make 12.
    EXPECT_EQ(shifted.height() - centre.height(), 12);
}

TEST(BarcodeText, SizeFontGapsAndColour)
{
    const QImage small = renderLook(u"size-8"_s, u"code128"_s, u"ABC"_s);
    const QImage large = renderLook(u"size-16"_s, u"code128"_s, u"ABC"_s, [](auto& c) { c.textSize = 16; });
    EXPECT_GT(large.height() - small.height(), 20);
    const QImage gaps = renderLook(u"gaps"_s, u"code128"_s, u"ABC"_s, [](auto& c) { c.bwipTextGaps = 3; });
    // "ABC" has two inner gaps; 3 extra points in each, at 4 pixels per point, widen the text by
    // about 24 pixels, just over the 20 asked for.
    EXPECT_GT(darkBox(gaps, barsBottom + 2, gaps.height()).width(), darkBox(small, barsBottom + 2, small.height()).width() + 20);
    const QImage mono = renderLook(u"font-mono"_s, u"code128"_s, u"ABC"_s, [](auto& c) { c.bwipTextFont = u"DejaVu Sans Mono"_s; });
    EXPECT_NE(mono, small);
    const QImage red = renderLook(u"colour"_s, u"code128"_s, u"ABC"_s, [](auto& c) { c.bwipTextColor = u"#aa0000"_s; });
    const QRect text = darkBox(red, barsBottom + 2, red.height());
    bool sawRed = false;
    // Glyph edges are blended with the background, so one pixel of the exact colour on the text's
    // middle row is enough. Had no text been found, the null box would make this loop run zero
    // times and the test fail.
    for (int x = text.left(); x <= text.right() && !sawRed; ++x)
        sawRed = red.pixelColor(x, text.center().y()) == QColor(0xaa, 0, 0);
    EXPECT_TRUE(sawRed);
    const QImage chinese = renderLook(u"alttext-chinese"_s, u"code128"_s, u"ABC"_s, [](auto& c) { c.bwipAltText = u"条码 ABC"_s; });
    EXPECT_FALSE(darkBox(chinese, barsBottom + 2, chinese.height()).isNull());
}

TEST(BarcodeText, EanUpcLayoutAddOnAndGuards)
{
    const QImage plain = renderLook(u"ean13"_s, u"ean13"_s, u"590123412345"_s);
    const QImage addOn = renderLook(u"ean13-addon"_s, u"ean13"_s, u"590123412345 12"_s);
    // The two digits after the space are the add-on. A two-digit add-on is 20 modules wide, at 4
    // pixels each 80 pixels; the gap before it makes the image wider still.
    EXPECT_GT(addOn.width(), plain.width() + 20 * 4);
    // The reader returns the main symbol only, with the check digit 7 worked out from the twelve
    // digits given.
    EXPECT_EQ(test::readWithZxing(addOn).value_or("<nothing>"), "5901234123457");
    const QImage addOnText = renderLook(u"ean13-addon-text"_s, u"ean13"_s, u"590123412345 12"_s, [](auto& c) {
        c.bwipAddonTextSize = 14;
        c.bwipAddonTextYOffset = 2;
    });
    EXPECT_NE(addOnText, addOn);

    const QImage guards = renderLook(u"ean13-guards"_s, u"ean13"_s, u"590123412345"_s, [](auto& c) { c.bwipGuardWhitespace = true; });
    EXPECT_GT(guards.width(), plain.width()); // the ">" mark in the right quiet zone
    const QImage ean8 = renderLook(u"ean8-guards"_s, u"ean8"_s, u"9638507"_s, [](auto& c) { c.bwipGuardWhitespace = true; });
    EXPECT_EQ(test::readWithZxing(ean8).value_or("<nothing>"), "96385074");
    // The images of these three calls are dropped: the check is that they render without an error,
    // which renderLook reports itself.
    renderLook(u"upca"_s, u"upca"_s, u"03600029145"_s);
    renderLook(u"upce"_s, u"upce"_s, u"0123456"_s);
    renderLook(u"issn"_s, u"issn"_s, u"0317-8471 00 12"_s);
}

TEST(BarcodeText, BorderWithMargins)
{
    const QImage plain = renderLook(u"no-border"_s, u"code128"_s, u"AB"_s);
    const QImage border = renderLook(u"border"_s, u"code128"_s, u"AB"_s, [](auto& c) {
        c.bwipShowBorder = true;
        c.bwipBorderWidth = 1;
        c.bwipBorderLeft = c.bwipBorderRight = 10;
        c.bwipBorderTop = c.bwipBorderBottom = 2;
        c.bwipBorderColor = u"#0000ff"_s;
    });
    // 10 points of margin and 1 point of line on each side, 4 pixels per point.
    EXPECT_EQ(border.width() - plain.width(), 2 * (10 + 1) * 4);
    // The outer margin takes columns 0 to 7, so the 1 point line covers columns 8 to 11 and column
    // 12 is already the white space inside it. Row 60 lies between the top and bottom lines.
    EXPECT_EQ(border.pixelColor(8, 60), QColor(Qt::blue));
    EXPECT_EQ(border.pixelColor(8 + 4, 60), QColor(Qt::white));
    EXPECT_EQ(border.pixelColor(60, 8), QColor(Qt::blue));
    const QImage matrix = renderLook(u"border-matrix"_s, u"datamatrix"_s, u"AB"_s, [](auto& c) {
        c.bwipShowBorder = true;
        c.bwipBorderLeft = c.bwipBorderRight = c.bwipBorderTop = c.bwipBorderBottom = 4; // a quiet zone inside
    });
    EXPECT_EQ(test::readWithZxing(matrix).value_or("<nothing>"), "AB");
}
