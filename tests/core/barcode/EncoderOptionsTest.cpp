// The option set handed to the encoder, and the custom options typed as JSON.
#include "BarcodeTestSupport.h"

#include "render/barcode/BuildEncoderOptions.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::render;
using namespace Qt::StringLiterals;

namespace {

// Takes the value without checking it, so it suits only settings that are known to build. The test
// for bad custom text calls buildEncoderOptions itself.
EncoderOptions optionsFor(const QString& id, const config::GeneratorConfig& config, const QString& content = u"ABC"_s)
{
    return buildEncoderOptions(content, test::barcodeEntry(id), config).value();
}

} // namespace

TEST(EncoderOptions, Code128DefaultsInOrder)
{
    const EncoderOptions options = optionsFor(u"code128"_s, test::configFor(u"code128"_s));
    const QStringList expected = {
        u"bcid"_s, u"text"_s, u"scale"_s, u"rotate"_s, u"barcolor"_s, u"paddingwidth"_s, u"paddingheight"_s,
        u"parse"_s, u"parsefnc"_s, u"binarytext"_s, u"dotty"_s, u"showborder"_s, u"borderwidth"_s,
        u"bordercolor"_s, u"monochrome"_s, u"height"_s, u"includetext"_s, u"includecheck"_s,
        u"includecheckintext"_s, u"textsize"_s, u"textcolor"_s, u"textxalign"_s, u"textyalign"_s,
        u"textxoffset"_s, u"textyoffset"_s, u"guardwhitespace"_s, u"guardwidth"_s, u"guardheight"_s,
        u"guardleftpos"_s, u"guardrightpos"_s, u"guardleftypos"_s, u"guardrightypos"_s,
        u"backgroundcolor"_s, u"scaleX"_s};
    // Comparing lists checks the order as well as the names, so an option that is added, dropped
    // or moved shows up here.
    EXPECT_EQ(options.names(), expected);
    EXPECT_EQ(options.value(u"bcid"), u"code128"_s);
    EXPECT_EQ(options.value(u"text"), u"ABC"_s);
    // Colours are passed as bare hex digits, without a leading #.
    EXPECT_EQ(options.value(u"barcolor"), u"101828"_s);
    EXPECT_EQ(options.value(u"backgroundcolor"), u"ffffff"_s);
    EXPECT_EQ(options.value(u"paddingwidth").toDouble(), 2);
    EXPECT_EQ(options.value(u"scaleX").toDouble(), 4);
    EXPECT_EQ(options.value(u"height").toDouble(), 10);
    EXPECT_EQ(options.value(u"includetext"), true);
}

TEST(EncoderOptions, MatrixSymbolsGetNoLinearOptions)
{
    const EncoderOptions options = optionsFor(u"datamatrix"_s, test::configFor(u"datamatrix"_s));
    // These belong to bar symbols with printed text. The size of a matrix symbol is set by scale
    // alone, so scaleX must be missing while scale keeps its 3.
    for (const char* linearOnly : {"height", "includetext", "textsize", "scaleX", "textxalign", "guardwidth", "alttext"})
        EXPECT_FALSE(options.contains(QString::fromLatin1(linearOnly))) << linearOnly;
    EXPECT_EQ(options.value(u"bcid"), u"datamatrix"_s);
    EXPECT_EQ(options.value(u"scale").toDouble(), 3);
}

TEST(EncoderOptions, OptionalOptionsOnlyWhenAsked)
{
    config::GeneratorConfig config = test::configFor(u"code128"_s);
    // A border side is set but the border itself is off, so borderleft must not be sent. Below, a
    // font name made only of spaces counts as not set.
    config.bwipBorderLeft = 7;
    config.bwipTextFont = u"   "_s;
    EncoderOptions options = optionsFor(u"code128"_s, config);
    for (const char* absent : {"paddingleft", "inkspread", "inkspreadh", "textfont", "textgaps", "alttext", "borderleft",
                               "addontextfont", "addontextsize", "addontextxoffset", "sizelimit"})
        EXPECT_FALSE(options.contains(QString::fromLatin1(absent))) << absent;

    // Switching the border on sends its sides, including those left at zero, and the 7 set earlier
    // now takes effect.
    config.bwipShowBorder = true;
    config.bwipPaddingLeft = 3;
    config.bwipInkSpreadV = -0.2;
    // The font name loses its outer spaces, whereas the alternative text on the next line keeps
    // them, because it is printed as typed.
    config.bwipTextFont = u" Courier "_s;
    config.bwipAltText = u" typed "_s;
    config.bwipAddonTextYOffset = 4;
    config.bwipSizeLimit = 5000;
    // Transparency is expressed by leaving backgroundcolor out, not by a special value.
    config.bwipTransparentBackground = true;
    options = optionsFor(u"code128"_s, config);
    EXPECT_EQ(options.value(u"borderleft").toDouble(), 7);
    EXPECT_EQ(options.value(u"borderbottom").toDouble(), 0); // all four, zero included
    EXPECT_EQ(options.value(u"paddingleft").toDouble(), 3);
    EXPECT_EQ(options.value(u"inkspreadv").toDouble(), -0.2);
    EXPECT_EQ(options.value(u"textfont"), u"Courier"_s);
    EXPECT_EQ(options.value(u"alttext"), u" typed "_s); // as typed
    EXPECT_EQ(options.value(u"addontextyoffset").toDouble(), 4);
    EXPECT_EQ(options.value(u"sizelimit").toDouble(), 5000);
    EXPECT_FALSE(options.contains(u"backgroundcolor"));
}

TEST(EncoderOptions, Code39ShowsBareContentUnlessAsterisksOrAltText)
{
    config::GeneratorConfig config = test::configFor(u"code39"_s);
    // With no settings of its own, Code 39 gets the content as alternative text, so the line under
    // the bars reads AB-1 without the asterisks that start and stop the symbol.
    EXPECT_EQ(optionsFor(u"code39"_s, config, u"AB-1"_s).value(u"alttext"), u"AB-1"_s);
    config.bwipCode39ShowAsterisks = true;
    EXPECT_FALSE(optionsFor(u"code39"_s, config).contains(u"alttext"));
    // The asterisks are switched off again to show that a typed alternative text wins over the
    // bare content. The last check confirms that Code 128 gets no such default.
    config.bwipCode39ShowAsterisks = false;
    config.bwipAltText = u"label"_s;
    EXPECT_EQ(optionsFor(u"code39"_s, config).value(u"alttext"), u"label"_s);
    EXPECT_FALSE(optionsFor(u"code128"_s, test::configFor(u"code128"_s)).contains(u"alttext"));
}

TEST(EncoderOptions, CustomOptionsComeLastButNeverChangeBcidOrText)
{
    config::GeneratorConfig config = test::configFor(u"code128"_s);
    // The custom object mixes three kinds of key: includetext replaces a default, text and bcid
    // must be ignored because they fix what is encoded and as which symbol, and the others are
    // simply added.
    config.bwipCustomOptions = uR"( {"includetext": false, "text": "other", "bcid": "qrcode", "version": "b", "eclevel": "M", "columns": 3} )"_s;
    const EncoderOptions options = optionsFor(u"code128"_s, config);
    EXPECT_EQ(options.value(u"includetext"), false);
    EXPECT_EQ(options.value(u"text"), u"ABC"_s);
    EXPECT_EQ(options.value(u"bcid"), u"code128"_s);
    EXPECT_EQ(options.value(u"version"), u"b"_s);
    EXPECT_EQ(options.value(u"columns").toDouble(), 3);
}

TEST(EncoderOptions, CustomOptionTexts)
{
    struct Case {
        QString text;
        QString error; // empty: parses
        qsizetype count = 0;
    };
    const QString notAnObject = u"自定义 bwip-js 参数必须是 JSON 对象"_s;
    // Rows 0 and 1 are blank and give an empty set, not an error. Rows 3 to 7 are valid JSON of
    // the wrong kind. In rows 8 to 10 the position counts from 1: in row 8 the closing brace is
    // the 7th character, in row 9 the text ends at its 7th, and row 10 is refused from its first.
    const Case cases[] = {
        /* 0 */ {u""_s, {}, 0},
        /* 1 */ {u"  \n "_s, {}, 0},
        /* 2 */ {uR"({"version":"b","eclevel":"M","columns":3})"_s, {}, 3},
        /* 3 */ {u"[1, 2]"_s, notAnObject},
        /* 4 */ {u"\"text\""_s, notAnObject},
        /* 5 */ {u"42"_s, notAnObject},
        /* 6 */ {u"true"_s, notAnObject},
        /* 7 */ {u"null"_s, notAnObject},
        // Broken text: where, then Qt's JSON reader's own words.
        /* 8 */ {u"{\"a\": }"_s, u"JSON 格式错误（第 7 个字符）：object is missing after a comma"_s},
        /* 9 */ {u"{\"a\": 1"_s, u"JSON 格式错误（第 7 个字符）：invalid termination by number"_s},
        /* 10 */ {u"1, 2"_s, u"JSON 格式错误（第 1 个字符）：illegal value"_s},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Result<EncoderOptions> parsed = parseCustomEncoderOptions(cases[i].text);
        if (cases[i].error.isEmpty()) {
            // ASSERT ends the test here, so the value is not read from a failed parse; the other
            // branch guards the error in the same way.
            ASSERT_TRUE(parsed.has_value()) << "row " << i;
            EXPECT_EQ(parsed->size(), cases[i].count) << "row " << i;
        } else {
            ASSERT_FALSE(parsed.has_value()) << "row " << i;
            EXPECT_EQ(parsed.error().toStdString(), cases[i].error.toStdString()) << "row " << i;
        }
    }
}

TEST(EncoderOptions, BadCustomTextStopsTheOptionSet)
{
    config::GeneratorConfig config = test::configFor(u"code128"_s);
    // An array is valid JSON but not an object. The parser's message must come out of
    // buildEncoderOptions unchanged, and no partial option set is returned.
    config.bwipCustomOptions = u"[\"a\"]"_s;
    const Result<EncoderOptions> options = buildEncoderOptions(u"A"_s, test::barcodeEntry(u"code128"_s), config);
    ASSERT_FALSE(options.has_value());
    EXPECT_EQ(options.error(), u"自定义 bwip-js 参数必须是 JSON 对象"_s);
}
