// The 27 barcodes as SVG and PDF: rasterised, they look like the PNG and read back.
#include "PrintTestSupport.h"

#include "config/GeneratorConfig.h"
#include "print/PdfDocument.h"
#include "render/SymbologyCatalog.h"
#include "render/barcode/BarcodeRenderer.h"
#include "render/vector/BarcodeScene.h"
#include "render/vector/SvgWriter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou;

namespace {

// A row's id must match a catalog id exactly, and its content must be input that symbology
// accepts, since a rendering error ends the whole test instead of skipping the row.
struct Sample {
    QString id;
    QString content;
};

// One row per barcode of the catalog.
const std::vector<Sample>& samples()
{
    // Built on the first call and kept for the whole run, so references to its rows stay valid in
    // the loop below. The number before each row is the index that the failure trace prints.
    static const std::vector<Sample> table = {
        /* 0 */ {u"datamatrix"_s, u"DATAMATRIX-000001"_s},
        /* 1 */ {u"pdf417"_s, u"PDF417 sample 123"_s},
        /* 2 */ {u"azteccode"_s, u"Aztec sample 123"_s},
        /* 3 */ {u"code128"_s, u"CODE128-000001"_s},
        /* 4 */ {u"code39"_s, u"CODE39-123"_s},
        /* 5 */ {u"codabar"_s, u"A123456B"_s},
        /* 6 */ {u"itf14"_s, u"1234567890123"_s},
        /* 7 */ {u"ean13"_s, u"590123412345"_s},
        /* 8 */ {u"ean8"_s, u"9638507"_s},
        /* 9 */ {u"upca"_s, u"03600029145"_s},
        /* 10 */ {u"upce"_s, u"0123456"_s},
        /* 11 */ {u"isbn"_s, u"978-1-56581-231-4"_s},
        /* 12 */ {u"issn"_s, u"0317-8471"_s},
        /* 13 */ {u"code93"_s, u"CODE93-123"_s},
        /* 14 */ {u"code93ext"_s, u"Code93 ext!"_s},
        /* 15 */ {u"interleaved2of5"_s, u"12345678"_s},
        /* 16 */ {u"code11"_s, u"123-45"_s},
        /* 17 */ {u"msi"_s, u"1234567"_s},
        /* 18 */ {u"gs1128"_s, u"(01)09521234543213(10)ABC123"_s},
        /* 19 */ {u"databaromni"_s, u"(01)09521234543213"_s},
        /* 20 */ {u"databarlimited"_s, u"(01)15012345678907"_s},
        /* 21 */ {u"databarexpanded"_s, u"(01)09521234543213(3103)000123"_s},
        /* 22 */ {u"microqrcode"_s, u"12345"_s},
        /* 23 */ {u"maxicode"_s, u"MaxiCode sample 123"_s},
        /* 24 */ {u"dotcode"_s, u"DotCode 123"_s},
        /* 25 */ {u"gs1datamatrix"_s, u"(01)09521234543213(17)251231(10)ABC"_s},
        /* 26 */ {u"gs1qrcode"_s, u"(01)09521234543213(10)ABC"_s},
    };
    return table;
}

// Everything but the symbology id keeps its default, so a test that needs a font, a rotation or a
// border sets it on the returned copy.
config::GeneratorConfig configFor(const QString& id)
{
    config::GeneratorConfig config;
    config.selectedSymbologyId = id;
    return config;
}

} // namespace

// The PNG is the reference: the SVG must resemble it block by block, and both vector outputs must
// decode to the text the PNG decodes to, not to the sample's content. The two can differ, for
// example where a symbology adds a check digit.
TEST(BarcodeVector, EveryBarcodeAsSvgAndPdfLooksLikeThePngAndReadsBack)
{
    int barcodes = 0;
    // Each comparison adds 0 or 1, so only entries of kind Bwip are counted. A new entry of that
    // kind fails the next check until it gets a row in the table.
    for (const render::SymbologyDef& entry : render::symbologyCatalog())
        barcodes += entry.kind == render::SymbologyKind::Bwip;
    ASSERT_EQ(samples().size(), std::size_t(barcodes));

    int readable = 0;
    for (std::size_t i = 0; i < samples().size(); ++i) {
        const Sample& sample = samples()[i];
        SCOPED_TRACE("row " + std::to_string(i) + " " + sample.id.toStdString());
        const render::SymbologyDef& entry = render::findSymbology(sample.id);
        // The lookup returns a reference, which can't signal a miss by being null. Comparing the
        // ids makes sure the row is tested with its own symbology.
        ASSERT_EQ(entry.id, sample.id);
        const config::GeneratorConfig config = configFor(sample.id);
        const Result<QImage> png = render::renderBarcodeImage(sample.content, entry, config);
        ASSERT_TRUE(png.has_value()) << png.error().toStdString();
        const Result<render::VectorScene> scene = render::renderBarcodeScene(sample.content, entry, config);
        ASSERT_TRUE(scene.has_value()) << scene.error().toStdString();
        // One scene unit equals one PNG pixel. The exact match matters because the SVG is
        // rasterised at the PNG's size and the PDF size is derived from the scene's.
        ASSERT_EQ(scene->size, QSizeF(png->size()));

        const QImage svg = test::rasterizeSvg(render::writeSvg(*scene), png->size());
        // An upper bound instead of equality, because two different rasterisers need not agree on
        // every pixel along an edge.
        EXPECT_LE(test::blockDifference(*png, svg), 40);

        // Vector pages at twice the pixels' size, as printed at 192 dpi.
        const QSizeF mm = scene->size * (25.4 / 96);
        // 96 scene units become one inch: a scene 200 units wide gives a page of about 52.9 mm,
        // which is about 400 pixels at 192 dpi.
        const Result<QByteArray> pdf = print::writeSinglePagePdf(*scene, mm, sample.content);
        ASSERT_TRUE(pdf.has_value());
        const QImage page = test::rasterizePdf(*pdf, 192);
        ASSERT_FALSE(page.isNull());

        // What our decoder reads in the PNG it must read in the SVG and the PDF.
        const QString expected = test::decodedText(*png);
        // An empty text means that the decoder found nothing even in the PNG, so there is nothing
        // to hold the vector outputs to.
        if (expected.isEmpty())
            continue; // no engine reads this symbology; the picture comparison above stands
        ++readable;
        EXPECT_EQ(test::decodedText(svg), expected);
        EXPECT_EQ(test::decodedText(page), expected);
    }
    // Without this floor, a decoder that reads nothing would skip every row's text checks and the
    // test would still pass. With 27 rows, at most five may go unread.
    EXPECT_GE(readable, 22);
}

TEST(BarcodeVector, TextStaysTextWithItsFontNamed)
{
    const render::SymbologyDef& entry = render::findSymbology(u"code128");
    config::GeneratorConfig config = configFor(u"code128"_s);
    config.bwipTextFont = u"DejaVu Serif"_s;
    const Result<render::VectorScene> scene = render::renderBarcodeScene(u"ABC-123"_s, entry, config);
    ASSERT_TRUE(scene.has_value());
    const QByteArray svg = render::writeSvg(*scene);
    EXPECT_TRUE(svg.contains(">ABC-123</text>"));
    // The closing quote of the attribute is left out of the search, so further font families may
    // follow the chosen one.
    EXPECT_TRUE(svg.contains("font-family=\"DejaVu Serif"));

    // Turned symbols keep their size and their look.
    for (const QString& rotate : {u"R"_s, u"L"_s, u"I"_s}) {
        // The config is reused, so the chosen font stays set and only the rotation changes between
        // passes. PNG and scene are both rendered anew from it, which spares the test a fixed size
        // for each direction.
        config.bwipRotate = rotate;
        const Result<QImage> png = render::renderBarcodeImage(u"ABC-123"_s, entry, config);
        const Result<render::VectorScene> turned = render::renderBarcodeScene(u"ABC-123"_s, entry, config);
        ASSERT_TRUE(png && turned);
        ASSERT_EQ(turned->size, QSizeF(png->size())) << rotate.toStdString();
        EXPECT_LE(test::blockDifference(*png, test::rasterizeSvg(render::writeSvg(*turned), png->size())), 40)
            << rotate.toStdString();
    }
}

TEST(BarcodeVector, BorderGuardsAndTransparentBackgroundSurvive)
{
    const render::SymbologyDef& entry = render::findSymbology(u"ean13");
    config::GeneratorConfig config = configFor(u"ean13"_s);
    config.bwipShowBorder = true;
    config.bwipBorderWidth = 2;
    config.bwipBorderLeft = config.bwipBorderRight = 4;
    config.bwipBorderColor = u"#dc2626"_s;
    config.bwipGuardWhitespace = true;
    config.bwipTransparentBackground = true;
    const Result<QImage> png = render::renderBarcodeImage(u"590123412345"_s, entry, config);
    const Result<render::VectorScene> scene = render::renderBarcodeScene(u"590123412345"_s, entry, config);
    ASSERT_TRUE(png && scene);
    const QByteArray svg = render::writeSvg(*scene);
    // The border colour has to turn up as a fill, so a border written as a stroked outline would
    // fail here.
    EXPECT_TRUE(svg.contains("fill=\"#dc2626\""));
    EXPECT_FALSE(svg.contains("fill=\"#ffffff\"")); // no background
    EXPECT_LE(test::blockDifference(*png, test::rasterizeSvg(svg, png->size())), 40);
}
