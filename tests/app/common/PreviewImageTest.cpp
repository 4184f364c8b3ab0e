#include "app/common/PreviewImage.h"

#include "batch/BatchRow.h"
#include "config/GeneratorConfig.h"
#include "render/CodeImage.h"
#include "render/SymbologyCatalog.h"

#include <QColor>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou;

// A Code 128 PNG (a 2-bit palette: white, the bars' colour and two strengths of text) shrunk
// for a preview: every pixel must be a mix of the white ground and the bars' colour. Scaled as
// a palette image, Qt dithers it into 216 colours and tints the white around the text.
TEST(PreviewImage, ShrunkPalettePngsStayMixesOfTheirColours)
{
    config::GeneratorConfig config = config::defaultGeneratorConfig();
    const QByteArray png = render::renderCodeImage({1, u"x"_s, u"CODE128-000001"_s}, render::findSymbology(u"code128"_s), config).value();
    const QImage image = app::previewImageFromPng(png);
    ASSERT_FALSE(image.isNull());
    const QImage shown = image.scaled(QSize(280, 280), Qt::KeepAspectRatio, Qt::SmoothTransformation);

    const QColor ink(0x10, 0x18, 0x28);
    int mixed = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            // How far from white towards the ink, measured on the red channel, must hold for all three.
            const double share = (255.0 - pixel.red()) / (255.0 - ink.red());
            ASSERT_NEAR(255.0 - pixel.green(), share * (255.0 - ink.green()), 4.0) << x << "," << y;
            ASSERT_NEAR(255.0 - pixel.blue(), share * (255.0 - ink.blue()), 4.0) << x << "," << y;
            mixed += share > 0.05 && share < 0.95 ? 1 : 0;
        }
    }
    EXPECT_GT(mixed, 0); // smooth scaling did blend
    EXPECT_TRUE(app::previewImageFromPng("not a png").isNull());
}
