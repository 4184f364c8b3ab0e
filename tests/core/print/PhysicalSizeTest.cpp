/*
 * Checks the arithmetic and the messages behind printing at a physical size. A module width in
 * millimetres is rounded to whole printer dots, compared with GS1 limits and turned into a plan
 * with a size, a scale and an offset. Further tests cover the density stored in a PNG and the
 * parsing of sizes, formats and DPI. The tests share no state, so they can run in any order.
 */
#include "print/PhysicalSize.h"
#include "print/PngDensity.h"
#include "print/PrintSettings.h"
#include "render/PngEncoding.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::print;

TEST(PhysicalSize, XDimensionSnapsToWholePrinterDots)
{
    struct Case {
        double mm;
        double dpi;
        int dots;
        bool noted;
    };
    // Dots are mm × dpi / 25.4, rounded to the nearest whole number. Row 2 gives about 0.08, which
    // would round to 0 and is raised to 1.
    const Case cases[] = {
        /* 0 */ {0.33, 203, 3, true},   // 2.64 dots
        /* 1 */ {0.254, 300, 3, false}, // exactly 3 dots
        /* 2 */ {0.01, 203, 1, true},   // never below one dot
        /* 3 */ {0.5, 600, 12, true},   // 11.81 dots
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const DotSnap snap = snapToDots(c.mm, c.dpi);
        EXPECT_EQ(snap.dots, c.dots) << "row " << i;
        // The size is worked out again from the whole dots: 3 dots at 203 DPI are 3 × 25.4 / 203,
        // or about 0.375 mm, not the 0.33 mm asked for.
        EXPECT_NEAR(snap.mm, c.dots * 25.4 / c.dpi, 1e-9) << "row " << i;
        EXPECT_EQ(!dotSnapNote(c.mm, c.dpi, snap).isEmpty(), c.noted) << "row " << i;
    }
    EXPECT_EQ(dotSnapNote(0.33, 203, snapToDots(0.33, 203)),
              u"X 尺寸 0.330 mm 在 203 DPI 下为 2.64 点，已取整为 3 点（0.375 mm）"_s);
}

TEST(PhysicalSize, Gs1LimitsAreToldInPlainWords)
{
    const render::SymbologyDef& ean13 = render::findSymbology(u"ean13");
    EXPECT_EQ(gs1XDimensionNote(ean13, 0.2), u"EAN-13 的 X 尺寸 0.200 mm 小于 GS1 规定的最小值 0.264 mm，零售扫描可能读不出"_s);
    EXPECT_EQ(gs1XDimensionNote(ean13, 0.7), u"EAN-13 的 X 尺寸 0.700 mm 大于 GS1 规定的最大值 0.660 mm"_s);
    EXPECT_TRUE(gs1XDimensionNote(ean13, 0.33).isEmpty());
    // The minimum itself is still allowed; a note comes only below it.
    EXPECT_TRUE(gs1XDimensionNote(ean13, 0.264).isEmpty());
    // 0.4 mm lies inside EAN-13's range but draws a note here, so the limits depend on the
    // symbology.
    EXPECT_FALSE(gs1XDimensionNote(render::findSymbology(u"itf14"), 0.4).isEmpty());
    EXPECT_TRUE(gs1XDimensionNote(render::findSymbology(u"code128"), 0.1).isEmpty()); // no GS1 limits
}

TEST(PhysicalSize, PlanKeepsVectorSizeAndSnapsRaster)
{
    render::VectorScene scene;
    scene.size = QSizeF(100, 50);
    scene.moduleWidth = 4; // 25 modules across
    scene.moduleOrigin = QPointF(2, 2);
    const render::SymbologyDef& code128 = render::findSymbology(u"code128");

    PrintSettings settings;
    settings.dpi = 203;
    settings.widthMm = 8.25; // 0.33 mm modules
    // The last argument selects raster planning. Without it nothing is rounded, and the height
    // follows the scene's 2:1 shape: 8.25 / 2 = 4.125 mm.
    const PrintPlan vector = planPrint(scene, code128, settings, false);
    EXPECT_NEAR(vector.sizeMm.width(), 8.25, 1e-9);
    EXPECT_NEAR(vector.sizeMm.height(), 4.125, 1e-9);
    EXPECT_TRUE(vector.notes.isEmpty());

    const PrintPlan raster = planPrint(scene, code128, settings, true);
    EXPECT_EQ(raster.scale, 0.75); // 3 dots per module of 4 units
    // 100 × 0.75 is 75, while 50 × 0.75 is 37.5 and needs a 38th pixel row.
    EXPECT_EQ(raster.pixels, QSize(75, 38));
    ASSERT_EQ(raster.notes.size(), 1);
    EXPECT_TRUE(raster.notes.first().contains(u"已取整为 3 点"_s));
    // The module grid lands on whole dots.
    const QPointF corner = scene.moduleOrigin * raster.scale + raster.offset;
    // The origin scales to 2 × 0.75 = 1.5 dots, so the offset must make up the half dot or bars
    // would start in mid-dot.
    EXPECT_DOUBLE_EQ(corner.x(), std::round(corner.x()));

    // A box fits the scene inside it; a natural plan is the pixels at the DPI.
    settings.heightMm = 2;
    // The tighter side wins: 2 mm over 50 units allows 0.04 mm per unit, less than the width's
    // 0.0825, so 100 units come to 4 mm.
    EXPECT_NEAR(planPrint(scene, code128, settings, false).sizeMm.width(), 4, 1e-9);
    const PrintPlan natural = planPrint(scene, code128, PrintSettings{}, true);
    EXPECT_TRUE(natural.natural);
    EXPECT_NEAR(natural.sizeMm.width(), 100 * 25.4 / 300, 1e-9);
}

TEST(PngDensity, DpiIsWrittenAsPhysChunk)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::black);
    const QByteArray png = render::encodePng(image);
    const QByteArray at300 = withPngDensity(png, 300);
    // PNG stores density per metre as a whole number: 300 / 0.0254 is about 11811.02, and 203 DPI
    // gives 7992 the same way.
    EXPECT_EQ(pngDotsPerMetre(at300), 11811);
    // Replaced, not repeated; the picture still loads with the density.
    const QByteArray at203 = withPngDensity(at300, 203);
    EXPECT_EQ(pngDotsPerMetre(at203), 7992);
    EXPECT_EQ(at203.count("pHYs"), 1);
    const QImage loaded = QImage::fromData(at203, "PNG");
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.dotsPerMeterX(), 7992);
    EXPECT_EQ(loaded.pixel(3, 3), image.pixel(3, 3));
    // Not a PNG: unchanged.
    EXPECT_EQ(withPngDensity("not a png", 300), QByteArray("not a png"));
}

TEST(PrintSettings, SizeAndFormatTextsAreChecked)
{
    // A lone number is the width, and the height comes back as 0.
    EXPECT_EQ(parseSizeMm(u"50").value(), QSizeF(50, 0));
    EXPECT_EQ(parseSizeMm(u"50x30.5").value(), QSizeF(50, 30.5));
    EXPECT_EQ(parseSizeMm(u" 40 X 20 mm").value(), QSizeF(40, 20));
    EXPECT_EQ(parseSizeMm(u"abc").error(), u"尺寸格式应为 宽 或 宽x高（毫米），例如 50 或 50x30"_s);
    // Text that parses but is out of range gets a different message from text that isn't a size at
    // all.
    EXPECT_EQ(parseSizeMm(u"0").error(), u"尺寸必须在 0.1 到 2000 毫米之间"_s);
    EXPECT_EQ(parseSizeMm(u"5000").error(), u"尺寸必须在 0.1 到 2000 毫米之间"_s);
    EXPECT_EQ(outputFormatFromText(u"SVG").value(), OutputFormat::Svg);
    EXPECT_EQ(outputFormatFromText(u"eps").error(), u"输出格式只能是 png、svg 或 pdf"_s);
    PrintSettings settings;
    settings.dpi = 50;
    EXPECT_EQ(checkPrintSettings(settings).error(), u"DPI 必须在 72 到 2400 之间"_s);
}
