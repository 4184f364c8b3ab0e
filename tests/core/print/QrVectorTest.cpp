// Styled QR Codes as SVG and PDF: rasterised, they look like the PNG and read back.
#include "PrintTestSupport.h"

#include "batch/BatchRow.h"
#include "config/GeneratorConfig.h"
#include "render/CodeImage.h"
#include "render/DataUrl.h"
#include "render/PngEncoding.h"
#include "render/SymbologyCatalog.h"
#include "render/vector/QrScene.h"
#include "render/vector/SvgWriter.h"
#include "print/PdfDocument.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou;

namespace {

// How far a rasterised vector picture may stray from the PNG (blockDifference): module
// edges on an exact grid lie up to half a pixel from the PNG's whole-pixel cells. A
// missing logo, shadow, cutout or dot pattern differs by 80 and more.
constexpr int kTolerance = 60;
// Lower bound for pictures that must differ. It lies above kTolerance, so no result can count as
// both a match and a missing part.
constexpr int kMissing = 75;

// The non-ASCII characters make each decode check cover the text encoding as well as the modules.
const QString kContent = u"https://example.com/码舟/print?id=42"_s;

// The reference picture, rendered through the same entry as a PNG download. A rendering error is
// reported with its message and gives a null image, since EXPECT does not end the test.
QImage pngOf(const config::GeneratorConfig& config, const QString& content = kContent)
{
    const Result<QByteArray> png = render::renderCodeImage({1, u"a"_s, content}, render::findSymbology(u"qrcode"), config);
    EXPECT_TRUE(png.has_value()) << (png ? "" : png.error().toStdString());
    return png ? QImage::fromData(*png, "PNG") : QImage();
}

// Builds the vector scene from the same row as pngOf, so both pictures carry the same content and
// row key. The key matters for card dots, which are tied to the row.
QByteArray svgOf(const config::GeneratorConfig& config, const QString& content = kContent)
{
    const Result<render::VectorScene> scene = render::renderQrScene({1, u"a"_s, content}, config);
    EXPECT_TRUE(scene.has_value()) << (scene ? "" : scene.error().toStdString());
    return scene ? render::writeSvg(*scene) : QByteArray();
}

// A test picture with a diagonal gradient and a white ellipse near the top left. Being asymmetric,
// it shows up a logo or background that is mirrored, shifted or stretched.
QString pictureUrl(QSize size, QColor from, QColor to)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels; the opaque gradient has to cover the full rectangle
    // before anything else is drawn.
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(Qt::white);
    // For a 300 × 200 picture the ellipse is 90 × 60 pixels at (15, 10).
    painter.drawEllipse(QRectF(size.width() * 0.05, size.height() * 0.05, size.width() * 0.3, size.height() * 0.3));
    painter.end();
    return render::pngDataUrl(render::encodePng(image));
}

} // namespace

// Covers all 5 × 7 = 35 combinations with otherwise default settings.
TEST(QrVector, EveryModuleShapeAndEyeStyleMatchesThePngAndDecodes)
{
    const QStringList shapes{u"square"_s, u"rounded"_s, u"circle"_s, u"diamond"_s, u"half"_s};
    const QStringList eyes{u"square"_s, u"rounded"_s, u"circle"_s, u"pixel"_s, u"star"_s, u"arch"_s, u"round-ring"_s};
    for (const QString& shape : shapes) {
        for (const QString& eye : eyes) {
            // Names the combination in failure messages, which would otherwise look alike for
            // every pass of the loop.
            SCOPED_TRACE((shape + u" / "_s + eye).toStdString());
            config::GeneratorConfig config;
            config.qrModuleShape = shape;
            config.qrFinderStyle = eye;
            // Square modules fill their cells; the other shapes are drawn at 90 percent, so the
            // size setting is compared as well.
            config.qrModuleSizePercent = shape == u"square"_s ? 100 : 90;
            const QImage png = pngOf(config);
            const QImage svg = test::rasterizeSvg(svgOf(config), png.size());
            EXPECT_LE(test::blockDifference(png, svg), kTolerance);
            EXPECT_EQ(test::decodedText(svg), kContent);
        }
    }
}

// Checks the SVG text first, then the rasterised picture, and then changes the same config step by
// step. Each later step builds on the settings left by the one before.
TEST(QrVector, ColoursOpacityLogoAndBorderSurvive)
{
    config::GeneratorConfig config;
    config.foregroundColor = u"#1d4ed8"_s;
    config.foregroundOpacity = 80;
    config.qrLightColor = u"#fef3c7"_s;
    config.qrLightOpacity = 60;
    config.backgroundColor = u"#fde68a"_s;
    config.qrEcc = u"H"_s;
    config.qrModuleShape = u"rounded"_s;
    config.qrFinderStyle = u"round-ring"_s;
    // A 3:2 logo, so the way it is fitted into its square box is compared too.
    config.qrLogoDataUrl = pictureUrl({300, 200}, Qt::red, Qt::darkGreen);
    config.qrLogoBorderColor = u"#ff00ff"_s;
    config.qrLogoBorderWidth = 4;
    const QByteArray svg = svgOf(config);
    // The opacity of 80 percent must appear as a separate attribute of 0.8, with the colour itself
    // unchanged.
    EXPECT_TRUE(svg.contains("fill=\"#1d4ed8\" fill-opacity=\"0.8\""));
    EXPECT_TRUE(svg.contains("<image"));
    const QImage png = pngOf(config);
    const QImage raster = test::rasterizeSvg(svg, png.size());
    EXPECT_LE(test::blockDifference(png, raster), kTolerance);
    EXPECT_EQ(test::decodedText(raster), kContent);

    // A circular logo and a cutout with its border ring.
    config.qrLogoCircle = true;
    EXPECT_LE(test::blockDifference(pngOf(config), test::rasterizeSvg(svgOf(config), png.size())), kTolerance);
    config.qrLogoCutout = true;
    EXPECT_LE(test::blockDifference(pngOf(config), test::rasterizeSvg(svgOf(config), png.size())), kTolerance);

    // Without the logo the pictures differ: the comparison sees a missing logo.
    config::GeneratorConfig noLogo = config;
    noLogo.qrLogoCutout = false;
    noLogo.qrLogoDataUrl.clear();
    // The cutout replaces the logo with a hole, so it has to be off on both sides; otherwise
    // neither picture would show a logo to miss.
    config.qrLogoCutout = false;
    EXPECT_GT(test::blockDifference(pngOf(config), test::rasterizeSvg(svgOf(noLogo), png.size())), kMissing);
}

// First matches the full composition, then removes one part at a time against the unchanged PNG,
// and last sends the same scene through the PDF writer.
TEST(QrVector, BackgroundCardShadowDotsAndCutoutSurvive)
{
    config::GeneratorConfig config;
    config.size = 360;
    config.qrEcc = u"H"_s;
    config.qrModuleShape = u"circle"_s;
    config.qrBackgroundDataUrl = pictureUrl({640, 480}, QColor(30, 64, 175), QColor(251, 191, 36));
    config.qrBackgroundCardPattern = u"dots"_s;
    config.qrBackgroundDotDensity = 60;
    config.qrBackgroundCardPadding = 40;
    config.qrBackgroundShadowBlur = 30;
    config.qrBackgroundShadowOpacity = 60;
    config.qrLogoDataUrl = pictureUrl({64, 64}, Qt::black, Qt::white);
    config.qrLogoCutout = true;

    const QImage png = pngOf(config);
    // With a background the output takes the picture's size, 640 × 480, and not the configured
    // 360. The test stops here on a mismatch because the sizes below depend on it.
    ASSERT_EQ(png.size(), QSize(640, 480));
    const QByteArray svg = svgOf(config);
    const QImage raster = test::rasterizeSvg(svg, png.size());
    EXPECT_LE(test::blockDifference(png, raster), kTolerance);
    EXPECT_EQ(test::decodedText(raster), kContent);

    // Shadow, cutout and dots are there: without each the pictures differ by far more.
    config::GeneratorConfig noShadow = config;
    noShadow.qrBackgroundShadowEnabled = false;
    EXPECT_GT(test::blockDifference(png, test::rasterizeSvg(svgOf(noShadow), png.size())), kMissing);
    config::GeneratorConfig noCutout = config;
    noCutout.qrLogoCutout = false;
    // Turning off the cutout alone would draw the logo in its place; clearing the URL as well
    // leaves the plain symbol there.
    noCutout.qrLogoDataUrl.clear();
    EXPECT_GT(test::blockDifference(png, test::rasterizeSvg(svgOf(noCutout), png.size())), kMissing);
    config::GeneratorConfig noDots = config;
    noDots.qrBackgroundCardPattern = u"solid"_s;
    EXPECT_GT(test::blockDifference(png, test::rasterizeSvg(svgOf(noDots), png.size())), kMissing);

    // The same scene as a PDF page, rasterised by poppler.
    const Result<render::VectorScene> scene = render::renderQrScene({1, u"a"_s, kContent}, config);
    ASSERT_TRUE(scene.has_value());
    // 640 pixels become 169.33 mm and 480 become 127 mm. Rasterising at 96 dpi turns them back
    // into 640 × 480, so the page can be compared with the PNG block by block.
    const QSizeF mm(640 * 25.4 / 96, 480 * 25.4 / 96); // 96 dpi: one canvas pixel per output pixel
    const Result<QByteArray> pdf = print::writeSinglePagePdf(*scene, mm, u"test"_s);
    ASSERT_TRUE(pdf.has_value());
    const QImage page = test::rasterizePdf(*pdf, 96);
    // Checked before comparing, since a page of another size, or a null image from a failed
    // conversion, has no matching blocks.
    ASSERT_EQ(page.size(), png.size());
    EXPECT_LE(test::blockDifference(png, page), kTolerance);
    EXPECT_EQ(test::decodedText(page), kContent);
}
