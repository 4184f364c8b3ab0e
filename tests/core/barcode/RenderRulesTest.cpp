// The encoder layer's rules: scales, paddings, height, colours, limits, text
// encoding, rotation, transparency and the final resize of matrix symbols.
#include "BarcodeTestSupport.h"

#include "render/barcode/BarcodeRenderer.h"
#include "render/barcode/BwippSymbologies.h"
#include "render/barcode/DrawSettings.h"
#include "render/barcode/EncodedSymbol.h"
#include "render/barcode/EncoderInput.h"
#include "render/barcode/MatrixResize.h"
#include "render/PngEncoding.h"

#include <QJsonObject>
#include <QSet>
#include <thread>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::render;
using namespace Qt::StringLiterals;

namespace {

// Starts from the id's test settings and lets the caller adjust a local copy, so changes never
// reach another test. The empty default has to be checked before the call, because calling an
// empty std::function throws.
Result<QImage> renderWith(const QString& id, const QString& content, const std::function<void(config::GeneratorConfig&)>& change = {})
{
    config::GeneratorConfig config = test::configFor(id);
    if (change)
        change(config);
    return renderBarcodeImage(content, test::barcodeEntry(id), config);
}

// Hands the options over directly, without going through a GeneratorConfig, so a test sees exactly
// the keys it wrote and no defaults of the panel. QJsonObject iterates in key order, not in the
// order written.
EncoderOptions optionsOf(const QJsonObject& object)
{
    EncoderOptions options;
    for (auto member = object.begin(); member != object.end(); ++member)
        options.set(member.key(), member.value());
    return options;
}

/// Rows (or columns) of the image that hold a dark pixel.
int darkRowCount(const QImage& image, int x)
{
    // Walks down the single column x, so inside a bar the result is the bar's height, plus any
    // text ink that happens to lie in the same column.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += test::isDark(image, x, y) ? 1 : 0;
    return count;
}

// Looks across the full width, side padding included, and stops at the first dark pixel. The tests
// use it to find where padding ends and ink begins.
bool rowHasDark(const QImage& image, int y)
{
    for (int x = 0; x < image.width(); ++x) {
        if (test::isDark(image, x, y))
            return true;
    }
    return false;
}

// 14 symbols before the stop: start, eight characters "CODE128-", a switch to digit pairs, the
// pairs 00 00 01, and the check symbol. At 11 modules each that is 154, and the stop pattern's 13
// make 167. Changing the text changes the widths expected throughout the tests below.
const QString code128Sample = u"CODE128-000001"_s; // 167 modules

} // namespace

TEST(BarcodeRules, Code128Defaults)
{
    const QImage image = renderWith(u"code128"_s, code128Sample).value();
    test::keepSample(image, u"rules-code128-defaults"_s);
    // 4 pixels per point across: 167 modules, 8 pixels of padding on each side.
    EXPECT_EQ(image.width(), 167 * 4 + 16);
    // Columns 0 to 7 are padding and the first bar starts at column 8. Row 20 is well inside the
    // bars, which cover rows 8 to 120.
    EXPECT_FALSE(test::isDark(image, 7, 20));
    EXPECT_TRUE(test::isDark(image, 8, 20));
    // 10 mm at 72 points per inch and 4 pixels per point: 113 pixels of bar.
    EXPECT_EQ(darkRowCount(image, 9), 113);
    // The same edge from above: rows 0 to 7 are padding, row 8 is the first row of bars.
    EXPECT_FALSE(rowHasDark(image, 7));
    EXPECT_TRUE(rowHasDark(image, 8));
    // The text line below the bars, then 8 pixels of padding; white background everywhere else.
    EXPECT_TRUE(rowHasDark(image, 8 + 113 + 10));
    // The last eight rows must be blank over the whole width, which also shows that the text line
    // does not run into the bottom padding.
    for (int y = image.height() - 8; y < image.height(); ++y)
        EXPECT_FALSE(rowHasDark(image, y)) << y;
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    // Column 9 lies inside the first bar, columns 8 to 15, so this is the pure bar colour with no
    // edge or text involved.
    EXPECT_EQ(image.pixelColor(9, 20), QColor(0x10, 0x18, 0x28));
}

TEST(BarcodeRules, InkSpreadNarrowsBarsButKeepsTheirHeight)
{
    const QImage plain = renderWith(u"code128"_s, code128Sample).value();
    const QImage spread = renderWith(u"code128"_s, code128Sample, [](auto& c) { c.bwipInkSpread = 0.5; }).value();
    // Ink spread takes ink off the bars without moving them or shrinking the picture, so the same
    // coordinates can be compared in both images.
    EXPECT_EQ(spread.size(), plain.size());
    // The first bar is 2 modules (8 pixels) wide: half a point off, a pixel on each side.
    EXPECT_FALSE(test::isDark(spread, 8, 20));
    // Half a point is 2 pixels at this scale, one from each side, so the bar shrinks from columns
    // 8–15 to 9–14. The four checks around the two ends pin both edges.
    EXPECT_TRUE(test::isDark(spread, 9, 20));
    EXPECT_TRUE(test::isDark(spread, 14, 20));
    EXPECT_FALSE(test::isDark(spread, 15, 20));
    EXPECT_TRUE(test::isDark(plain, 15, 20));
    // Column 10 is still full height: on a linear symbol the spread works across the bars and not
    // along them.
    EXPECT_EQ(darkRowCount(spread, 10), 113);

    // A quarter point is one pixel at 4 pixels per point: taken off the far side.
    const QImage quarter = renderWith(u"code128"_s, code128Sample, [](auto& c) { c.bwipInkSpread = 0.25; }).value();
    // One pixel cannot be split over two sides. The left edge stays at column 8 and the right one
    // moves in from 15 to 14.
    EXPECT_TRUE(test::isDark(quarter, 8, 20));
    EXPECT_TRUE(test::isDark(quarter, 14, 20));
    EXPECT_FALSE(test::isDark(quarter, 15, 20));

    // A negative spread widens the bars.
    const QImage grown = renderWith(u"code128"_s, code128Sample, [](auto& c) {
        c.bwipInkSpreadH = -0.5;
        c.margin = 4;
    }).value();
    // With margin 4 the left padding is 16 pixels, so the first bar would cover columns 16 to 23.
    // Half a point of growth adds one pixel on each side, giving 15 to 24; column 14 stays white.
    EXPECT_FALSE(test::isDark(grown, 14, 20));
    EXPECT_TRUE(test::isDark(grown, 15, 20));
    EXPECT_TRUE(test::isDark(grown, 24, 20));

    // Matrix modules shrink both ways.
    const QImage matrix = renderWith(u"datamatrix"_s, u"AB"_s, [](auto& c) { c.bwipInkSpread = 1; }).value();
    const QImage solid = renderWith(u"datamatrix"_s, u"AB"_s).value();
    // Both symbols carry the same content and are resized to the same configured size, so one pair
    // of loop bounds serves both and the counts are comparable.
    qsizetype matrixDark = 0, solidDark = 0;
    for (int y = 0; y < solid.height(); ++y)
        for (int x = 0; x < solid.width(); ++x) {
            matrixDark += test::isDark(matrix, x, y) ? 1 : 0;
            solidDark += test::isDark(solid, x, y) ? 1 : 0;
        }
    // Shrinking in both directions must cost more than a quarter of the dark area. A spread that
    // had no effect would leave the two counts equal and fail here.
    EXPECT_LT(matrixDark, solidDark * 3 / 4);
}

TEST(BarcodeRules, CustomIncludeTextOffRemovesTheTextLine)
{
    // The custom options have the last word: the panel setting still has the text on, and the JSON
    // turns it off.
    const QImage image = renderWith(u"code128"_s, code128Sample, [](auto& c) {
        c.bwipCustomOptions = uR"({"includetext": false})"_s;
    }).value();
    // 129 pixels: padding, bars, padding. Neither the text line nor the gap above it may remain.
    EXPECT_EQ(image.height(), 8 + 113 + 8);
}

// With the text switched off, Code 39 still prints its bare content, unless the asterisks option
// is on; then the line goes away altogether. The second image below is that case, which is why its
// height is the plain 129 pixels although the option is set to show asterisks.
TEST(BarcodeRules, Code39ShowsItsTextEvenWithTextOff)
{
    const QImage withText = renderWith(u"code39"_s, u"ABC"_s, [](auto& c) { c.includeText = false; }).value();
    const QImage asterisksHidden = renderWith(u"code39"_s, u"ABC"_s, [](auto& c) {
        c.includeText = false;
        c.bwipCode39ShowAsterisks = true;
    }).value();
    EXPECT_GT(withText.height(), asterisksHidden.height()); // the bare content still shows
    EXPECT_EQ(asterisksHidden.height(), 8 + 113 + 8);

    // With the text on, the asterisks make the line wider: "*ABC*" against "ABC".
    const auto textWidth = [](const QImage& image) {
        // Starting values chosen so that the first dark pixel replaces both. An image with no text
        // at all gives a negative width, which the comparison below would then expose.
        int left = image.width(), right = -1;
        // Starts two rows below the bars, which end at row 120, so that bar pixels are not taken
        // for text.
        for (int y = 8 + 113 + 2; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (test::isDark(image, x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left;
    };
    const QImage bare = renderWith(u"code39"_s, u"ABC"_s).value();
    const QImage starred = renderWith(u"code39"_s, u"ABC"_s, [](auto& c) { c.bwipCode39ShowAsterisks = true; }).value();
    // The margin of 20 pixels demands room for two extra characters; a shift of a pixel or two in
    // the lettering would not be enough.
    EXPECT_GT(textWidth(starred), textWidth(bare) + 20);
}

TEST(BarcodeRules, ScaleRules)
{
    struct Case {
        QJsonObject options;
        int across, up;
    };
    // The rules behind the rows: scaleX wins over scale, and scaleY follows the horizontal scale
    // when absent. Fractions are cut, not rounded, so 2.5 gives 2 and 3.9 gives 3. Below 1 a value
    // is unusable: scaleX 0.5 falls back to the default 2, and scaleY 0.2 takes over the 5 from
    // scaleX. Row 6 shows that a number written as a string is accepted.
    const Case cases[] = {
        /* 0 */ {{}, 2, 2},
        /* 1 */ {{{"scale", 3}}, 3, 3},
        /* 2 */ {{{"scale", 3}, {"scaleX", 2.5}}, 2, 2},
        /* 3 */ {{{"scaleX", 0.5}}, 2, 2},
        /* 4 */ {{{"scaleX", 5}, {"scaleY", 0.2}}, 5, 5},
        /* 5 */ {{{"scaleX", 5}, {"scaleY", 3.9}}, 5, 3},
        /* 6 */ {{{"scale", "4"}}, 4, 4},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const DrawSettings settings = resolveDrawSettings(optionsOf(cases[i].options)).value();
        EXPECT_EQ(settings.scaleX, cases[i].across) << "row " << i;
        EXPECT_EQ(settings.scaleY, cases[i].up) << "row " << i;
    }
    const QImage image = renderWith(u"code128"_s, code128Sample, [](auto& c) { c.bwipScaleX = 2.5; }).value();
    // 2.5 is cut to 2 pixels per point: 334 pixels of modules plus 2 points of padding, also at 2
    // pixels, on both sides, 342 in all. The padding must use the same cut scale as the bars.
    EXPECT_EQ(image.width(), 167 * 2 + 2 * 2 * 2);
}

TEST(BarcodeRules, PaddingRules)
{
    struct Case {
        QJsonObject options;
        PixelSides expected;
    };
    // Expected values are left, right, top, bottom in pixels. The narrower option wins: a single
    // side over paddingwidth or paddingheight, and those over padding. Row 3 cuts 5.9 to 5 points
    // before scaling, giving 20 pixels and not 23. Row 4 shows the limits: a negative side becomes
    // 0 and 5000 becomes 999. Row 5 scales left and right by scaleX, top and bottom by scaleY.
    const Case cases[] = {
        /* 0 */ {{{"scaleX", 4}}, {0, 0, 0, 0}},
        /* 1 */ {{{"scaleX", 4}, {"padding", 1}}, {4, 4, 4, 4}},
        /* 2 */ {{{"scaleX", 4}, {"padding", 1}, {"paddingwidth", 2}}, {8, 8, 4, 4}},
        /* 3 */ {{{"scaleX", 4}, {"paddingwidth", 2}, {"paddingheight", 3}, {"paddingleft", 5.9}}, {20, 8, 12, 12}},
        /* 4 */ {{{"scaleX", 1}, {"paddingtop", 5000}, {"paddingbottom", -3}}, {0, 0, 999, 0}},
        /* 5 */ {{{"scaleX", 3}, {"scaleY", 2}, {"padding", 2}}, {6, 6, 4, 4}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(resolveDrawSettings(optionsOf(cases[i].options))->padding, cases[i].expected) << "row " << i;
}

TEST(BarcodeRules, Colours)
{
    struct Case {
        QString text;
        std::optional<QColor> colour;
    };
    // Six or three hex digits, either case, with at most one leading "#". In the short form each
    // digit is doubled, so "f80" is ff 88 00. Other lengths, other letters and the empty string
    // give no colour rather than a default.
    const Case cases[] = {
        /* 0 */ {u"a1B2c3"_s, QColor(0xa1, 0xb2, 0xc3)},
        /* 1 */ {u"#a1b2c3"_s, QColor(0xa1, 0xb2, 0xc3)},
        /* 2 */ {u"f80"_s, QColor(0xff, 0x88, 0x00)},
        /* 3 */ {u"#F80"_s, QColor(0xff, 0x88, 0x00)},
        /* 4 */ {u"12345"_s, std::nullopt},
        /* 5 */ {u"zzzzzz"_s, std::nullopt},
        /* 6 */ {u""_s, std::nullopt},
        /* 7 */ {u"##123456"_s, std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(parseBwippColor(cases[i].text), cases[i].colour) << "row " << i;

    const Result<QImage> bad = renderWith(u"code128"_s, u"A"_s, [](auto& c) { c.foregroundColor = u"#12G456"_s; });
    ASSERT_FALSE(bad.has_value());
    // The message quotes the colour without its "#", the form in which it reached the parser, and
    // names the option it was given for.
    EXPECT_EQ(bad.error(), u"bwipp.badColor: barcolor 的颜色“12G456”无效，请写成 6 位或 3 位十六进制颜色，如 #1A2B3C 或 #000。"_s);
}

TEST(BarcodeRules, TransparentBackgroundKeepsBarColour)
{
    const QImage image = renderWith(u"code128"_s, code128Sample, [](auto& c) {
        c.bwipTransparentBackground = true;
        c.foregroundColor = u"#cc2200"_s;
    }).value();
    // The background must be fully transparent, not white with a lower alpha.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    // QColor's comparison includes alpha, so the bar also has to stay fully opaque.
    EXPECT_EQ(image.pixelColor(9, 20), QColor(0xcc, 0x22, 0x00));
}

// The final check reads byte 24 of the PNG, its bit depth: 8 bytes of signature, 4 of chunk
// length, 4 of chunk type, then width and height at 4 each come before it. Two bits can hold four
// colours, enough for background, ink and the two levels between when text and bars share a
// colour. A fifth colour in the default barcode would push the depth up.
TEST(BarcodeRules, TextIsSmoothedWithFourLevelsOfInk)
{
    // Text in its own colour, Chinese included: every pixel is the background, the bars, or
    // the text colour laid on either at a third, two thirds or all of its strength.
    const QImage image = renderWith(u"code128"_s, u"ABC123"_s, [](auto& c) {
        c.bwipTextColor = u"#d03030"_s;
        c.bwipAltText = u"红色 标签 ABC"_s;
        c.textSize = 12;
    }).value();
    const QColor text(0xd0, 0x30, 0x30);
    // Seven colours in all: the text colour, then for each of white and the bar colour the plain
    // colour and two blends. A third of the text colour on white, for example, is (239, 186, 186):
    // red 255 − 47/3, green and blue 255 − 207/3.
    QList<QRgb> expected{text.rgb()};
    for (const QColor under : {QColor(Qt::white), QColor(0x10, 0x18, 0x28)}) {
        expected.append(under.rgb());
        for (const double share : {1.0 / 3, 2.0 / 3})
            expected.append(qRgb(qRound(under.red() + share * (text.red() - under.red())),
                                 qRound(under.green() + share * (text.green() - under.green())),
                                 qRound(under.blue() + share * (text.blue() - under.blue()))));
    }
    // Collects distinct colours first, so the comparison with the expected list runs once per
    // colour and not once per pixel.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    }
    for (const QRgb colour : colours) {
        // One step of difference per channel is accepted, because blending may round the thirds
        // differently from qRound.
        const bool near = std::any_of(expected.begin(), expected.end(), [&](QRgb want) {
            return std::abs(qRed(colour) - qRed(want)) <= 1 && std::abs(qGreen(colour) - qGreen(want)) <= 1
                   && std::abs(qBlue(colour) - qBlue(want)) <= 1;
        });
        EXPECT_TRUE(near) << std::hex << colour;
    }
    // Five is the least that smoothed text on white can give: white, the bars, the text colour and
    // two levels between.
    EXPECT_GE(colours.size(), 5); // the smoothing is there
    // So the usual barcode with its text is a 2-bit PNG.
    EXPECT_EQ(renderBarcodeSymbol(code128Sample, test::barcodeEntry(u"code128"_s), test::configFor(u"code128"_s))->at(24), 2);
}

TEST(BarcodeRules, SizeLimits)
{
    // The picture is 684 pixels wide and more than 129 high, far over a limit of 1000, so the
    // render must fail with an error rather than shrink.
    const Result<QImage> limited = renderWith(u"code128"_s, code128Sample, [](auto& c) { c.bwipSizeLimit = 1000; });
    ASSERT_FALSE(limited.has_value());
    EXPECT_EQ(limited.error(), u"Image size over limit"_s);

    // Without a configured limit a built-in one applies, with its own message. The custom option
    // raises the scale so far that the bars alone would be 167 × 200 = 33,400 pixels wide.
    const Result<QImage> huge = renderWith(u"code128"_s, code128Sample, [](auto& c) {
        c.bwipCustomOptions = uR"({"scaleX": 200})"_s;
    });
    ASSERT_FALSE(huge.has_value());
    EXPECT_EQ(huge.error().toStdString(), "Image size over default limit");
}

TEST(BarcodeRules, RotationTurnsTheSurface)
{
    const QImage upright = renderWith(u"code128"_s, code128Sample).value();
    for (const QString& rotate : {u"R"_s, u"L"_s}) {
        const QImage turned = renderWith(u"code128"_s, code128Sample, [&](auto& c) { c.bwipRotate = rotate; }).value();
        // A quarter turn in either direction swaps width and height, padding and text line
        // included.
        EXPECT_EQ(turned.size(), upright.size().transposed());
    }
    const QImage right = renderWith(u"code128"_s, code128Sample, [](auto& c) { c.bwipRotate = u"R"_s; }).value();
    // 90° clockwise: the first bar, at the left of the upright image, is now at the top.
    EXPECT_TRUE(test::isDark(right, right.width() - 20, 8));
    // Turning clockwise sends upright row y to column width − 1 − y, so column width − 20 is
    // upright row 19, inside the bars. Upright columns become rows: row 7 is the old left padding
    // and row 8 the first bar.
    EXPECT_FALSE(test::isDark(right, right.width() - 20, 7));
    const QImage inverted = renderWith(u"code128"_s, code128Sample, [](auto& c) { c.bwipRotate = u"I"_s; }).value();
    // The half turn is compared pixel for pixel with Qt's own rotation, which also covers the
    // text.
    EXPECT_EQ(inverted, upright.transformed(QTransform().rotate(180)));
}

TEST(BarcodeRules, MatrixResize)
{
    struct Case {
        QString id;
        double pixelSize;
        QSize expected;
    };
    // The requested size is held between 64 and 2400, and NaN, which no ordinary comparison
    // catches, must end at the lower bound rather than as an undefined pixel count.
    const Case cases[] = {
        /* 0 */ {u"datamatrix"_s, 240, {240, 240}},
        /* 1 */ {u"datamatrix"_s, 50, {64, 64}},
        /* 2 */ {u"datamatrix"_s, 3000, {2400, 2400}},
        /* 3 */ {u"datamatrix"_s, std::nan(""), {64, 64}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QImage image = renderWith(cases[i].id, u"DATAMATRIX-000001"_s, [&](auto& c) {
            c.bwipMatrixPixelSize = cases[i].pixelSize;
        }).value();
        EXPECT_EQ(image.size(), cases[i].expected) << "row " << i;
    }

    // Data Matrix is drawn at scale 3 (2 points per module) before the resize: 18 modules + 2 × 2 points.
    const EncoderOptions options = [] {
        EncoderOptions o;
        o.set(u"bcid"_s, u"datamatrix"_s);
        o.set(u"text"_s, u"DATAMATRIX-000001"_s);
        o.set(u"scale"_s, 3);
        o.set(u"paddingwidth"_s, 2);
        o.set(u"paddingheight"_s, 2);
        return o;
    }();
    // 120 pixels: 108 for the modules and 6 of padding on each side. Calling the encoder directly
    // shows the symbol before any resize.
    EXPECT_EQ(encodeBwippSymbol(options)->size(), QSize(18 * 6 + 12, 18 * 6 + 12));

    // A null image must come back as an error, since there are no sides to compute a factor from.
    EXPECT_FALSE(resizeMatrixImage(QImage(), 240).has_value());
    EXPECT_EQ(resizeMatrixImage(QImage(), 240).error(), u"无法调整码图尺寸"_s);
    // The longer side is already 240, so the same QImage should come back. Equal constBits
    // pointers prove that the pixel buffer is shared; constBits is used because bits() could
    // detach and make a copy.
    QImage square(240, 100, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::red);
    EXPECT_EQ(resizeMatrixImage(square, 240)->constBits(), square.constBits()); // unchanged, not copied

    // Nearest neighbour keeps modules crisp: a board of 20 × 20 modules of 6 points each
    // becomes blocks of one colour, all as wide as each other to a pixel, whatever the factor.
    QImage board(120, 120, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x)
            board.setPixel(x, y, (x / 6 + y / 6) % 2 ? 0xff000000 : 0xffffffff);
    // The factors behave differently: 240 doubles the modules to exactly 12 pixels, 250 makes them
    // 12.5 and so 12 or 13 wide, and 64 shrinks them to 3.2, so 3 or 4.
    for (const int side : {240, 250, 64}) {
        const QImage scaled = resizeMatrixImage(board, side).value();
        ASSERT_EQ(scaled.size(), QSize(side, side));
        QList<int> runs; // runs of one colour along the middle of the first row of modules
        // A module is side / 20 high after scaling, so side / 40 is halfway down the first row: 6
        // for 240 and 250, 1 for 64.
        const int y = side / 40;
        // Runs one step past the last pixel so that the final run is closed too. The x == side
        // test has to come first, as it keeps pixel() from being called outside the image.
        for (int x = 0, start = 0; x <= side; ++x) {
            if (x == side || (x > 0 && scaled.pixel(x, y) != scaled.pixel(x - 1, y))) {
                runs.append(x - start);
                start = x;
            }
        }
        // One run per module: fewer would mean a module was lost or merged, more would mean
        // blended or broken edges.
        EXPECT_EQ(runs.size(), 20) << side;
        EXPECT_LE(*std::max_element(runs.begin(), runs.end()) - *std::min_element(runs.begin(), runs.end()), 1) << side;
        for (int x = 0; x < side; ++x)
            EXPECT_EQ(scaled.pixel(x, y), scaled.pixel(x, 0)) << side; // rows of a module alike
        // The board begins with a white module, so this catches a picture that kept its pattern
        // but shifted it by one module.
        EXPECT_EQ(scaled.pixel(0, 0), 0xffffffff);
    }
}

TEST(BarcodeRules, MatrixPngIsTheResizedPictureWritten)
{
    // The PNG of a two-dimensional symbol is scaled while it is written: the same bytes as
    // writing the resized picture, across sizes, shapes, rotations, ink spread, colours and dots.
    struct Case {
        // An empty change leaves the id's test settings as they are, and is tested before the call
        // in the loop.
        QString id;
        std::function<void(config::GeneratorConfig&)> change;
    };
    const Case cases[] = {
        /* 0 */ {u"datamatrix"_s, {}},
        /* 1 */ {u"datamatrix"_s, [](auto& c) { c.bwipMatrixPixelSize = 250; }},
        /* 2 */ {u"datamatrix"_s, [](auto& c) { c.bwipMatrixPixelSize = 64; }},
        /* 3 */ {u"pdf417"_s, [](auto& c) { c.bwipMatrixPixelSize = 333; }},
        /* 4 */ {u"azteccode"_s, [](auto& c) { c.bwipRotate = u"R"_s; c.bwipInkSpread = 0.25; }},
        /* 5 */ {u"microqrcode"_s, [](auto& c) { c.foregroundColor = u"#203040"_s; c.bwipMatrixPixelSize = 2400; }},
        /* 6 */ {u"datamatrix"_s, [](auto& c) { c.bwipDotty = true; }},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        config::GeneratorConfig config = test::configFor(cases[i].id);
        if (cases[i].change)
            cases[i].change(config);
        const SymbologyDef& entry = test::barcodeEntry(cases[i].id);
        // Same content, entry and settings through both routes: one returns the resized picture,
        // the other the PNG directly.
        const Result<QImage> picture = renderBarcodeImage(u"MATRIX-1234"_s, entry, config);
        const Result<QByteArray> png = renderBarcodeSymbol(u"MATRIX-1234"_s, entry, config);
        ASSERT_TRUE(picture.has_value() && png.has_value()) << "row " << i;
        // Because bytes are compared and not pixels, the two routes must agree on the rounding of
        // the resize and also on colour table, bit depth and compression. A change to one of them
        // has to be made in the other.
        EXPECT_EQ(*png, encodePng(*picture)) << "row " << i;
    }
}

TEST(BarcodeRules, Pdf417KeepsItsShape)
{
    const SymbologyDef& entry = test::barcodeEntry(u"pdf417"_s);
    config::GeneratorConfig config = test::configFor(u"pdf417"_s);
    const QImage image = renderBarcodeImage(u"PDF417 sample 123"_s, entry, config).value();
    config.bwipMatrixPixelSize = 2400;
    const QImage large = renderBarcodeImage(u"PDF417 sample 123"_s, entry, config).value();
    // The requested size goes to the longer side, here the width; the height follows from the
    // symbol's proportions and is not filled up to a square.
    EXPECT_EQ(image.width(), 240);
    EXPECT_LT(image.height(), 200);
    EXPECT_EQ(large.width(), 2400);
    // The height is a whole number of pixels, so the proportions of the small and the large
    // picture can differ slightly.
    EXPECT_NEAR(double(large.height()) / large.width(), double(image.height()) / image.width(), 0.01);
}

TEST(BarcodeRules, TextEncoding)
{
    // UTF-8 by default: é takes two bytes and 中 three. With the binary flag, as on the next line,
    // é is the single byte E9, and a character above U+00FF is an error instead of a question
    // mark.
    EXPECT_EQ(contentBytes(u"Aé中"_s, false).value(), QByteArray("A\xc3\xa9\xe4\xb8\xad"));
    EXPECT_EQ(contentBytes(u"Aé"_s, true).value(), QByteArray("A\xe9"));
    EXPECT_EQ(contentBytes(u"A中"_s, true).error(), u"Character U+4E2D cannot be sent as one byte (binarytext)"_s);
    // A caret with three digits stands for that byte, so ^065 is "A". 256 does not fit in a byte
    // and "1x" is not three digits, so both sequences stay as typed, carets included.
    EXPECT_EQ(parseOrdinals("a^065^256^1x^"), QByteArray("aA^256^1x^"));

    const QString chinese = u"码舟条码 2026"_s;
    const QImage image = renderWith(u"datamatrix"_s, chinese).value();
    // Round trip through an independent reader: the Chinese text has to survive both the encoding
    // and the resize.
    EXPECT_EQ(test::readWithZxing(image).value_or("<nothing>"), chinese.toStdString());

    // Code 128 carries ISO 8859-1 above ASCII: Chinese sent as UTF-8 bytes would scan as other
    // letters (and fails the read-back of a batch), so it is refused with the reason.
    const Result<QImage> linear = renderWith(u"code128"_s, chinese);
    ASSERT_FALSE(linear.has_value());
    EXPECT_EQ(linear.error(), u"bwipp.code128badCharacter: Code 128 不能编码中文字符，“码”等中文内容请改用 QR Code 等二维码。"_s);

    // One-byte mode cannot hold Chinese, and the error names the first character that does not
    // fit, 码, which is U+7801.
    const Result<QImage> binary = renderWith(u"datamatrix"_s, chinese, [](auto& c) { c.bwipBinaryText = true; });
    ASSERT_FALSE(binary.has_value());
    EXPECT_EQ(binary.error(), u"Character U+7801 cannot be sent as one byte (binarytext)"_s);
}

TEST(BarcodeRules, EncoderMessagesReachTheCaller)
{
    struct Case {
        QString id;
        QString content;
        QString message;
    };
    // Unlike a prefix check, these rows fix the full wording users see, so rewording a message
    // means changing it here too. Row 3: the ISBN-10 weights 10 down to 2 give 210 for 156581231,
    // which is 1 modulo 11, so the check digit stands for 10 and is written X. Row 14 carries the
    // BWIPP name rationalizedCodabar in its code, not the catalog id codabar.
    const Case cases[] = {
        /* 0 */ {u"ean13"_s, u"ABCDEFGHIJKL"_s, u"bwipp.ean13badCharacter: EAN-13 只能输入数字 0-9，“A”无法编码。"_s},
        /* 1 */ {u"ean13"_s, u"1234567"_s, u"bwipp.ean13badLength: EAN-13 需要 12 或 13 位数字（13 位时末位为校验位），输入的是 7 位。"_s},
        /* 2 */ {u"ean8"_s, u"123456789012"_s, u"bwipp.ean8badLength: EAN-8 需要 7 或 8 位数字（8 位时末位为校验位），输入的是 12 位。"_s},
        /* 3 */ {u"isbn"_s, u"1-56581-231-5"_s, u"bwipp.isbnbadCheckDigit: ISBN 的校验位应为 X，输入的是 5；请改正最后一位，或只输入前 9 位由程序计算校验位。"_s},
        /* 4 */ {u"issn"_s, u"0317-8472"_s, u"bwipp.issnbadCheckDigit: ISSN 的校验位应为 1，输入的是 2；请改正最后一位，或只输入前 7 位由程序计算校验位。"_s},
        /* 5 */ {u"itf14"_s, u"12345678901234"_s, u"bwipp.itf14badCheckDigit: ITF-14 的校验位应为 1，输入的是 4；请改正最后一位，或只输入前 13 位由程序计算校验位。"_s},
        /* 6 */ {u"code128"_s, u""_s, u"bwipp.code128empty: 内容为空，请输入要编码的内容。"_s},
        // zint's own messages, GS1 first: unknown AI, length, structure.
        /* 7 */ {u"gs1128"_s, u"(19)123"_s, u"bwipp.GS1unknownAI: (19) 不是有效的 GS1 应用标识符，请检查括号里的编号（如 (01)、(10)、(17)）。"_s},
        /* 8 */ {u"gs1128"_s, u"(10)ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s, u"bwipp.GS1badLength: 应用标识符 (10) 的数据长度不对，请按该标识符规定的位数填写（如 (01) 为 14 位数字）。"_s},
        /* 9 */ {u"gs1datamatrix"_s, u"0109521234543213"_s, u"bwipp.GS1badAIStructure: GS1 内容须以括号中的应用标识符开头，例如 (01)09521234543213(10)ABC123。"_s},
        /* 10 */ {u"gs1128"_s, u"(1)23"_s, u"bwipp.GS1badAIStructure: 应用标识符须为括号中的 2 到 4 位数字，例如 (01)、(10)、(3103)。"_s},
        /* 11 */ {u"databarexpanded"_s, u"(10)AB中"_s, u"bwipp.GS1badCharacter: GS1 数据只能包含 ASCII 可打印字符（字母、数字和常用符号），请去掉汉字、全角符号和控制字符。"_s},
        /* 12 */ {u"interleaved2of5"_s, u"12a4"_s, u"bwipp.interleaved2of5badCharacter: Interleaved 2 of 5 只能输入数字 0-9，请去掉其他字符。"_s},
        /* 13 */ {u"code128"_s, QString(200, u'A'), u"bwipp.code128tooLong: 内容太长，Code 128 放不下（最多 160 个字符），请缩短内容或换用容量更大的码制。"_s},
        /* 14 */ {u"codabar"_s, u"123456"_s, u"bwipp.rationalizedCodabarbadCharacter: Codabar 只能输入数字和 - $ : / . + 这些符号，并以起止符 A、B、C 或 D 开头和结尾（如 A123456B），请去掉其他字符。"_s},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Result<QImage> image = renderWith(cases[i].id, cases[i].content);
        ASSERT_FALSE(image.has_value()) << "row " << i;
        EXPECT_EQ(image.error().toStdString(), cases[i].message.toStdString()) << "row " << i;
    }
    // The ISBN-10 form becomes the EAN-13 "978…" symbol.
    const QImage isbn10 = renderWith(u"isbn"_s, u"1-56581-231-X"_s).value();
    // The X belongs to ISBN-10 and is dropped. With 978 in front, the weights 1,3,1,… sum to 106,
    // so the new last digit is 4.
    EXPECT_EQ(test::readWithZxing(isbn10).value_or("<nothing>"), "9781565812314");
}

TEST(BarcodeRules, CheckDigitsInSymbolAndText)
{
    // Goes straight from options to the encoder, leaving out the config and drawing steps, and
    // returns the text reported with the symbol. It takes BWIPP names such as rationalizedCodabar,
    // not catalog ids. The two flags are separate: a check digit can be in the bars without
    // appearing in the text.
    const auto encodedText = [](const QString& bcid, const QString& content, bool include, bool inText) {
        EncoderOptions options;
        options.set(u"bcid"_s, bcid);
        options.set(u"includecheck"_s, include);
        options.set(u"includecheckintext"_s, inText);
        const BwippSymbology& symbology = *findBwippSymbology(bcid);
        ZintRequest request = buildZintRequest(symbology, options, content.toLatin1()).value();
        return encodeWithZint(request)->text;
    };
    EXPECT_EQ(encodedText(u"code39"_s, u"ABC"_s, false, false), u"*ABC*"_s);
    EXPECT_EQ(encodedText(u"code39"_s, u"ABC"_s, true, false), u"*ABC*"_s);
    // Code 39 values are A = 10, B = 11, C = 12; their sum 33 modulo 43 stands for X. The line
    // before has the same digit in the bars, but its text stays "*ABC*".
    EXPECT_EQ(encodedText(u"code39"_s, u"ABC"_s, true, true), u"*ABCX*"_s);
    EXPECT_EQ(encodedText(u"code11"_s, u"123-45"_s, false, false), u"123-45"_s);
    // Weights 1 to 6 from the right, with the hyphen counting as 10: 5 + 8 + 30 + 12 + 10 + 6 =
    // 71, which is 5 modulo 11.
    EXPECT_EQ(encodedText(u"code11"_s, u"123-45"_s, true, true), u"123-455"_s);
    EXPECT_EQ(encodedText(u"msi"_s, u"1234"_s, true, false), u"1234"_s);
    // Doubling every second digit from the right gives 8 + 3 + 4 + 1 = 16, so 4 brings it to 20.
    EXPECT_EQ(encodedText(u"msi"_s, u"1234"_s, true, true), u"12344"_s);
    // Weights 3,1,3,1 from the right give 22, so the check digit is 8. That makes five digits, and
    // since this symbology encodes pairs, a zero goes in front; the text has to show it as the
    // bars do.
    EXPECT_EQ(encodedText(u"interleaved2of5"_s, u"1234"_s, true, true), u"012348"_s);
    // The start and stop letters count too: 16 + 1 + 2 + 3 + 4 + 17 = 43, and 5 more reaches 48, a
    // multiple of 16. The digit goes before the stop letter, not after it.
    EXPECT_EQ(encodedText(u"rationalizedCodabar"_s, u"A1234B"_s, true, true), u"A12345B"_s);
}

TEST(BarcodeRules, SymbologyOptionsMeanWhatBwippUsersExpect)
{
    // Builds the request without encoding it, so "A" will do as content even for the GS1 types.
    // What is checked is how BWIPP's option names turn into zint's numeric options.
    const auto request = [](const QString& bcid, const QJsonObject& custom) {
        return buildZintRequest(*findBwippSymbology(bcid), optionsOf(custom), "A");
    };
    // zint numbers the Data Matrix sizes: 10x10 is 1, so 24x24 is 8, and the rectangles follow
    // after the 24 squares, with 8x18 as 25. Size can be given as version or as rows and columns.
    EXPECT_EQ(request(u"datamatrix"_s, {{"version", "24x24"}})->option2, 8);
    EXPECT_EQ(request(u"datamatrix"_s, {{"rows", 8}, {"columns", 18}})->option2, 25);
    EXPECT_EQ(request(u"datamatrix"_s, {{"format", "rectangle"}})->option3, 0);
    // A size that does not exist is refused with the option's name and value, rather than falling
    // back to an automatic size.
    EXPECT_TRUE(request(u"datamatrix"_s, {{"version", "9x9"}}).error().startsWith(u"bwipp.datamatrixbadVersion: 自定义参数 version 的值“9x9”"_s));
    EXPECT_EQ(request(u"pdf417"_s, {{"eclevel", 5}, {"columns", 3}, {"rows", 10}})->option1, 5);
    EXPECT_EQ(request(u"pdf417"_s, {{"columns", 3}})->option2, 3);
    // zint uses 1 to 4 for compact Aztec symbols and continues with the full ones, so three layers
    // are 3 when compact and 4 + 3 = 7 otherwise.
    EXPECT_EQ(request(u"azteccode"_s, {{"layers", 3}, {"format", "compact"}})->option2, 3);
    EXPECT_EQ(request(u"azteccode"_s, {{"layers", 3}})->option2, 7);
    // BWIPP takes a percentage and zint a level from 1 to 4; 50 percent is the highest level.
    EXPECT_EQ(request(u"azteccode"_s, {{"eclevel", 50}})->option1, 4);
    EXPECT_EQ(request(u"microqrcode"_s, {{"version", "M3"}, {"eclevel", "M"}})->option2, 3);
    // The letters L, M, Q, H become 1 to 4. The GS1 QR Code below has no level given and must come
    // out as M, not as zint's own choice.
    EXPECT_EQ(request(u"microqrcode"_s, {{"eclevel", "M"}})->option1, 2);
    EXPECT_EQ(request(u"gs1qrcode"_s, {})->option1, 2);
    EXPECT_EQ(request(u"gs1qrcode"_s, {{"version", 5}, {"eclevel", "H"}})->option2, 5);
    EXPECT_EQ(request(u"maxicode"_s, {{"mode", 5}})->option1, 5);
    EXPECT_EQ(request(u"dotcode"_s, {{"columns", 20}})->option2, 20);
    // A name BWIPP does not know is ignored, as BWIPP ignores it.
    EXPECT_TRUE(request(u"code128"_s, {{"nosuchoption", 1}}).has_value());

    // The panel's hint, on a PDF417: three data columns.
    const QImage narrow = renderWith(u"pdf417"_s, u"PDF417 sample 123"_s, [](auto& c) {
        c.bwipCustomOptions = uR"({"version":"b","eclevel":"M","columns":3})"_s;
    }).value();
    const QImage wide = renderWith(u"pdf417"_s, u"PDF417 sample 123"_s, [](auto& c) {
        c.bwipCustomOptions = uR"({"columns":6})"_s;
    }).value();
    // Both pictures are scaled to the same longer side, so proportions are compared instead of
    // widths: fewer columns need more rows. The narrow one also shows that version "b" and level
    // "M", which belong to other symbologies, do not stop a PDF417.
    EXPECT_GT(double(wide.width()) / wide.height(), double(narrow.width()) / narrow.height());
}

TEST(BarcodeRules, RendersAlikeOnWorkerThreads)
{
    // The batch run renders rows in parallel: the same row must give the same bytes.
    QStringList ids = {u"code128"_s, u"ean13"_s, u"datamatrix"_s, u"maxicode"_s, u"pdf417"_s, u"code39"_s};
    // Matches ids position by position; an id added above needs its own valid content here.
    QStringList contents = {u"ROW-1"_s, u"590123412345"_s, u"ROW-3"_s, u"ROW 4"_s, u"ROW-5"_s, u"ROW-6"_s};
    // The reference is rendered on one thread before the others start.
    std::vector<QByteArray> serial;
    for (qsizetype i = 0; i < ids.size(); ++i)
        serial.push_back(renderBarcodeSymbol(contents[i], test::barcodeEntry(ids[i]), test::configFor(ids[i])).value());

    // 48 slots, created before any thread runs. Each thread writes its own elements and the vector
    // never reallocates, so no lock is needed.
    std::vector<QByteArray> parallel(std::size_t(ids.size() * 8));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run; the
        // vectors and lists are shared by reference.
        threads.emplace_back([&, t] {
            // Thread t takes slots t, t + 4, t + 8, … twelve each. With six ids, threads 0 and 2
            // both work on the even ones and 1 and 3 on the odd ones, so the same symbology is
            // rendered by two threads at a time.
            for (std::size_t k = std::size_t(t); k < parallel.size(); k += 4) {
                const qsizetype i = qsizetype(k) % ids.size();
                // A failed render becomes an empty array and shows up as a mismatch later.
                // Unwrapping it here could throw, and an exception leaving a thread ends the whole
                // program.
                parallel[k] = renderBarcodeSymbol(contents[i], test::barcodeEntry(ids[i]), test::configFor(ids[i])).value_or(QByteArray());
            }
        });
    }
    // Results may be read only after every thread has been joined.
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t k = 0; k < parallel.size(); ++k)
        EXPECT_EQ(parallel[k], serial[k % serial.size()]) << ids[qsizetype(k % serial.size())].toStdString();
}
