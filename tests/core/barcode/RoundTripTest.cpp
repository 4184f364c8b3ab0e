// Every barcode symbology renders a sample, and what ZXing 1.4 can read comes back
// as its content: plain, after each rotation, dotty, with a border and with ink spread.
// The symbologies ZXing 1.4 cannot read are checked against zint's encoded modules.
#include "BarcodeTestSupport.h"

#include "render/barcode/BarcodeRenderer.h"
#include "render/barcode/BuildEncoderOptions.h"
#include "render/barcode/BwippSymbologies.h"
#include "render/barcode/EncodedSymbol.h"
#include "render/barcode/EncoderInput.h"
#include "render/barcode/ZintRequest.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::render;
using namespace Qt::StringLiterals;

namespace {

struct Sample {
    QString id;
    QString content;
    std::string decoded; // what ZXing 1.4 reads; empty where 1.4 has no reader
    bool pure = false;   // ZXing 1.4 reads it only as a pure (unrotated, unskewed) image
};

// GS1 texts come back from ZXing without brackets, separated by GS where an AI has variable length.
const std::vector<Sample>& samples()
{
    static const std::vector<Sample> table = {
        /* 0 */ {u"datamatrix"_s, u"DATAMATRIX-000001"_s, "DATAMATRIX-000001"},
        /* 1 */ {u"pdf417"_s, u"PDF417 sample 123"_s, "PDF417 sample 123"},
        /* 2 */ {u"azteccode"_s, u"Aztec sample 123"_s, "Aztec sample 123"},
        /* 3 */ {u"code128"_s, u"CODE128-000001"_s, "CODE128-000001"},
        /* 4 */ {u"code39"_s, u"CODE39-123"_s, "CODE39-123"},
        /* 5 */ {u"codabar"_s, u"A123456B"_s, "A123456B"},
        /* 6 */ {u"itf14"_s, u"1234567890123"_s, "12345678901231"},
        /* 7 */ {u"ean13"_s, u"590123412345"_s, "5901234123457"},
        /* 8 */ {u"ean8"_s, u"9638507"_s, "96385074"},
        /* 9 */ {u"upca"_s, u"03600029145"_s, "0036000291452"},  // read as its EAN-13 form (ISO/IEC 15420)
        /* 10 */ {u"upce"_s, u"0123456"_s, "01234565"},
        /* 11 */ {u"isbn"_s, u"978-1-56581-231-4"_s, "9781565812314"},
        /* 12 */ {u"issn"_s, u"0317-8471"_s, "9770317847001"},
        /* 13 */ {u"code93"_s, u"CODE93-123"_s, "CODE93-123"},
        /* 14 */ {u"code93ext"_s, u"Code93 ext!"_s, "Code93 ext!"},
        /* 15 */ {u"interleaved2of5"_s, u"12345678"_s, "12345678"},
        /* 16 */ {u"code11"_s, u"123-45"_s, ""},
        /* 17 */ {u"msi"_s, u"1234567"_s, ""},
        /* 18 */ {u"gs1128"_s, u"(01)09521234543213(10)ABC123"_s, "010952123454321310ABC123"},
        /* 19 */ {u"databaromni"_s, u"(01)09521234543213"_s, "0109521234543213"},  // plain text: AI 01 and the GTIN
        /* 20 */ {u"databarlimited"_s, u"(01)15012345678907"_s, ""},
        /* 21 */ {u"databarexpanded"_s, u"(01)09521234543213(3103)000123"_s, "01095212345432133103000123"},
        /* 22 */ {u"microqrcode"_s, u"12345"_s, "12345"},
        /* 23 */ {u"maxicode"_s, u"MaxiCode sample 123"_s, "MaxiCode sample 123", true},
        /* 24 */ {u"dotcode"_s, u"DotCode 123"_s, ""},
        /* 25 */ {u"gs1datamatrix"_s, u"(01)09521234543213(17)251231(10)ABC"_s, "01095212345432131725123110ABC"},
        /* 26 */ {u"gs1qrcode"_s, u"(01)09521234543213(10)ABC"_s, "010952123454321310ABC"},
    };
    return table;
}

QImage renderSample(const Sample& sample, const config::GeneratorConfig& config)
{
    const Result<QImage> image = renderBarcodeImage(sample.content, test::barcodeEntry(sample.id), config);
    if (!image) {
        ADD_FAILURE() << sample.id.toStdString() << ": " << image.error().toStdString();
        return {};
    }
    return *image;
}

bool dottyMatrix(const QString& id)
{
    const QString bcid = test::barcodeEntry(id).encoderId();
    const BwippSymbology* symbology = findBwippSymbology(bcid);
    return symbology->matrix && bcid != u"pdf417"_s && bcid != u"maxicode"_s;
}

/// zint's shapes for a sample, with `custom` options on top of the defaults.
EncodedSymbol encodeSample(const Sample& sample, const config::GeneratorConfig& config)
{
    const SymbologyDef& entry = test::barcodeEntry(sample.id);
    const BwippSymbology& symbology = *findBwippSymbology(entry.encoderId());
    const EncoderOptions options = buildEncoderOptions(sample.content, entry, config).value();
    const ZintRequest request = buildZintRequest(symbology, options, encoderInputFor(symbology, sample.content, options)->data).value();
    return encodeWithZint(request).value();
}

} // namespace

TEST(BarcodeRoundTrip, SamplesCoverEveryBarcodeOfTheCatalog)
{
    QSet<QString> sampled;
    for (const Sample& sample : samples())
        sampled.insert(sample.id);
    int barcodes = 0;
    for (const SymbologyDef& entry : symbologyCatalog()) {
        if (entry.kind != SymbologyKind::Bwip)
            continue;
        ++barcodes;
        EXPECT_TRUE(sampled.contains(entry.id)) << entry.id.toStdString();
        EXPECT_NE(findBwippSymbology(entry.encoderId()), nullptr) << entry.encoderId().toStdString();
    }
    EXPECT_EQ(barcodes, 27);
    EXPECT_EQ(sampled.size(), 27);
}

TEST(BarcodeRoundTrip, EverySampleRendersAndReadsBack)
{
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.id.toStdString());
        const QImage image = renderSample(sample, test::configFor(sample.id));
        ASSERT_FALSE(image.isNull());
        test::keepSample(image, sample.id);
        if (sample.decoded.empty())
            continue;
        EXPECT_EQ(test::readWithZxing(image, sample.pure).value_or("<nothing>"), sample.decoded);
    }
}

TEST(BarcodeRoundTrip, ReadsBackAfterEveryRotationDottyBorderAndInkSpread)
{
    struct Variant {
        const char* name;
        void (*apply)(config::GeneratorConfig&);
    };
    const Variant variants[] = {
        {"R", [](config::GeneratorConfig& c) { c.bwipRotate = u"R"_s; }},
        {"L", [](config::GeneratorConfig& c) { c.bwipRotate = u"L"_s; }},
        {"I", [](config::GeneratorConfig& c) { c.bwipRotate = u"I"_s; }},
        {"dotty", [](config::GeneratorConfig& c) { c.bwipDotty = true; }},
        {"border", [](config::GeneratorConfig& c) {
             c.bwipShowBorder = true;
             c.bwipBorderWidth = 2;
             // Clear of the bars by a quiet zone, as a border must be to let a reader in.
             c.bwipBorderLeft = c.bwipBorderRight = 12;
             c.bwipBorderTop = c.bwipBorderBottom = 4;
         }},
        {"inkspread", [](config::GeneratorConfig& c) { c.bwipInkSpread = 0.25; }},
    };
    for (const Sample& sample : samples()) {
        if (sample.decoded.empty())
            continue;
        for (const Variant& variant : variants) {
            // ZXing 1.4 reads MaxiCode only from a pure, upright image, and no dotted
            // matrix symbol (its finders need solid edges): DottyMatrixSymbolsAreDots covers those.
            const std::string name = variant.name;
            if (sample.pure && name != "dotty" && name != "inkspread")
                continue;
            if (name == "dotty" && dottyMatrix(sample.id))
                continue;
            SCOPED_TRACE(sample.id.toStdString() + " " + variant.name);
            config::GeneratorConfig config = test::configFor(sample.id);
            variant.apply(config);
            const QImage image = renderSample(sample, config);
            test::keepSample(image, sample.id + u'-' + QString::fromLatin1(variant.name));
            EXPECT_EQ(test::readWithZxing(image, sample.pure).value_or("<nothing>"), sample.decoded);
        }
    }
}

TEST(BarcodeRoundTrip, DottyMatrixSymbolsAreDots)
{
    for (const Sample& sample : samples()) {
        if (!dottyMatrix(sample.id) || sample.id == u"dotcode"_s)
            continue;
        SCOPED_TRACE(sample.id.toStdString());
        config::GeneratorConfig config = test::configFor(sample.id);
        config.bwipDotty = true;
        const EncodedSymbol encoded = encodeSample(sample, config);
        const qsizetype darkModules = encoded.modules.join(QString()).count(u'1');
        EXPECT_TRUE(encoded.rectangles.empty());
        EXPECT_EQ(qsizetype(encoded.circles.size()), darkModules);
        const QImage image = renderSample(sample, config);
        EXPECT_FALSE(image.isNull());
    }
}

// ZXing 1.4 has no reader for these: the image's module pattern must be zint's.
TEST(BarcodeRoundTrip, UnreadableSymbologiesDrawZintsModules)
{
    for (const Sample& sample : samples()) {
        if (!sample.decoded.empty())
            continue;
        SCOPED_TRACE(sample.id.toStdString());
        config::GeneratorConfig config = test::configFor(sample.id);
        config.includeText = false;
        config.margin = 0;
        config.bwipPaddingHeight = 0;
        const EncodedSymbol encoded = encodeSample(sample, config);
        const QImage image = renderSample(sample, config);
        ASSERT_FALSE(encoded.modules.isEmpty());
        const int columns = int(encoded.modules.first().size());
        const int rows = int(encoded.modules.size());
        const bool matrix = findBwippSymbology(test::barcodeEntry(sample.id).encoderId())->matrix;
        if (!matrix) {
            // One row of bars from the first bar to the last: each module's centre halfway up.
            const QString row = encoded.modules.first();
            const QString bars = row.mid(row.indexOf(u'1'), row.lastIndexOf(u'1') - row.indexOf(u'1') + 1);
            ASSERT_EQ(image.width(), bars.size() * 4);
            QString drawn;
            for (int column = 0; column < bars.size(); ++column)
                drawn += test::isDark(image, column * 4 + 2, image.height() / 2) ? u'1' : u'0';
            EXPECT_EQ(drawn, bars);
        } else {
            // A grid of dots: sample each cell's centre.
            QStringList drawn;
            for (int row = 0; row < rows; ++row) {
                QString line;
                for (int column = 0; column < columns; ++column) {
                    const int x = int((column + 0.5) * image.width() / columns);
                    const int y = int((row + 0.5) * image.height() / rows);
                    line += test::isDark(image, x, y) ? u'1' : u'0';
                }
                drawn << line;
            }
            EXPECT_EQ(drawn, encoded.modules);
        }
    }
}

// Half a point of ink spread takes half a module off every bar (BWIPP's unit is the
// module of linear symbols): the two-width symbologies still read, but ZXing 1.4 gives
// up on the edge-measured ones, and on Aztec and MaxiCode with a quarter of each
// module gone. Those are covered by the quarter-point round trip above and by
// BarcodeRules.InkSpreadNarrowsBarsButKeepsTheirHeight.
TEST(BarcodeRoundTrip, HalfPointInkSpread)
{
    const QSet<QString> unreadable = {u"code128"_s, u"ean13"_s, u"ean8"_s, u"upca"_s, u"upce"_s, u"isbn"_s, u"issn"_s,
                                      u"code93"_s, u"code93ext"_s, u"gs1128"_s, u"databaromni"_s, u"databarexpanded"_s,
                                      u"azteccode"_s, u"maxicode"_s};
    for (const Sample& sample : samples()) {
        if (sample.decoded.empty() || unreadable.contains(sample.id))
            continue;
        SCOPED_TRACE(sample.id.toStdString());
        config::GeneratorConfig config = test::configFor(sample.id);
        config.bwipInkSpread = 0.5;
        EXPECT_EQ(test::readWithZxing(renderSample(sample, config), sample.pure).value_or("<nothing>"), sample.decoded);
    }
}
