// Reading generated images back: every symbology the reader knows comes back as its
// content, a code that does not read (or reads as something else) is a failure.
#include "batch/CodeVerification.h"

#include "batch/BatchRow.h"
#include "config/GeneratorConfig.h"
#include "render/CodeImage.h"
#include "render/SymbologyCatalog.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::batch;
using namespace Qt::StringLiterals;

namespace {

// The config comes in by value, so callers keep theirs unchanged when the id is set. A renderer
// error is recorded as a test failure and empty bytes are returned, so the caller's check still
// runs.
QByteArray rendered(const QString& id, const QString& content, config::GeneratorConfig config = config::defaultGeneratorConfig())
{
    config.selectedSymbologyId = id;
    const Result<QByteArray> png = render::renderCodeImage({2, u"row"_s, content}, render::findSymbology(id), config);
    EXPECT_TRUE(png.has_value()) << id.toStdString() << ": " << (png ? "" : png.error().toStdString());
    return png.value_or(QByteArray());
}

} // namespace

TEST(CodeVerification, EverySymbologyTheReaderKnowsReadsBackAsItsContent)
{
    // Contents are given as a user would type them, not as a decoder returns them: ean13 has 12
    // digits and gains its check digit 7, and isbn has hyphens. verifyCodeImage has to allow for
    // that.
    const std::pair<const char*, QString> samples[] = {
        {"qrcode", u"https://example.com/item/000001 二维码"_s},
        {"datamatrix", u"DATAMATRIX-000001"_s},
        {"pdf417", u"PDF417 sample 123"_s},
        {"azteccode", u"Aztec sample 123"_s},
        {"code128", u"CODE128-000001"_s},
        {"code39", u"CODE39-123"_s},
        {"codabar", u"A123456B"_s},
        {"itf14", u"1234567890123"_s},
        {"ean13", u"590123412345"_s},
        {"ean8", u"9638507"_s},
        {"upca", u"03600029145"_s},
        {"upce", u"0123456"_s},
        {"isbn", u"978-1-56581-231-4"_s},
        {"issn", u"0317-8471"_s},
        {"code93", u"CODE93-123"_s},
        {"code93ext", u"Code93 ext!"_s},
        {"interleaved2of5", u"12345678"_s},
        {"code11", u"123-45"_s},
        {"msi", u"1234567"_s},
        {"gs1128", u"(01)09521234543213(10)ABC123"_s},
        {"databaromni", u"(01)09521234543213"_s},
        {"databarlimited", u"(01)15012345678907"_s},
        {"databarexpanded", u"(01)09521234543213(3103)000123"_s},
        {"microqrcode", u"12345"_s},
        {"maxicode", u"MaxiCode sample 123"_s},
        {"dotcode", u"DotCode 123"_s},
        {"gs1datamatrix", u"(01)09521234543213(17)251231(10)ABC"_s},
        {"gs1qrcode", u"(01)09521234543213(10)ABC"_s},
    };
    // Ties the table to the catalog: a symbology added there without a sample stops the test here.
    ASSERT_EQ(std::size(samples), render::symbologyCatalog().size());
    int verified = 0;
    for (const auto& [id, content] : samples) {
        SCOPED_TRACE(id);
        const render::SymbologyDef& symbology = render::findSymbology(QString::fromLatin1(id));
        // Guards against a lookup that hands back another entry, since the rest of the loop would
        // then test the wrong symbology.
        ASSERT_EQ(symbology.id, QString::fromLatin1(id));
        // Called for unsupported symbologies too, to check that they are reported as Unsupported
        // rather than Failed.
        const VerifyResult result = verifyCodeImage(rendered(symbology.id, content), content, symbology);
        if (!canVerify(symbology)) {
            EXPECT_EQ(result.status, VerifyStatus::Unsupported);
            continue;
        }
        EXPECT_EQ(result.status, VerifyStatus::Verified) << result.reason.toStdString();
        ++verified;
    }
    // Only what the reader has no format for goes unchecked (Code 11, MSI, DotCode, …).
    EXPECT_GE(verified, 23);
}

TEST(CodeVerification, AnInterleaved2of5ShorterThanTheDecoderTakesFails)
{
    // The program's decoder (and many scanners) drop ITF reads under 6 digits as misreads of
    // other symbols: a label carrying one would never be read back.
    const render::SymbologyDef& itf = render::findSymbology(u"interleaved2of5"_s);
    struct Case {
        QString content;
        bool verified;
    };
    // The length that counts is the encoded one, after padding to an even count: 123 becomes four
    // digits and still fails, while 12345 becomes six and passes.
    const Case cases[] = {
        /*0*/ {u"12"_s, false},
        /*1*/ {u"1234"_s, false},
        /*2*/ {u"123"_s, false},  // written as 0123
        /*3*/ {u"12345"_s, true},  // written as 012345
        /*4*/ {u"123456"_s, true},
    };
    for (const Case& c : cases) {
        const VerifyResult result = verifyCodeImage(rendered(itf.id, c.content), c.content, itf);
        EXPECT_EQ(result.status == VerifyStatus::Verified, c.verified) << c.content.toStdString();
        // Only the start of the reason is compared, so the wording after it may change freely.
        if (!c.verified)
            EXPECT_TRUE(result.reason.startsWith(u"校验失败：交叉二五码少于 6 位数字"_s)) << result.reason.toStdString();
    }
}

TEST(CodeVerification, MaxiCodeCarriesTextBeyondAscii)
{
    // MaxiCode's bytes are ISO 8859-1 unless an ECI says otherwise: text beyond it must go in
    // with its ECI, or it reads back as other letters ("cafÃ©").
    const render::SymbologyDef& maxi = render::findSymbology(u"maxicode"_s);
    // The é exists in ISO 8859-1 and the other samples go beyond it; the emoji also lies outside
    // the Basic Multilingual Plane, so it takes two UTF-16 units in the QString.
    for (const QString& content : {u"café"_s, u"€100"_s, u"中文 English 混合"_s, u"😀 表情"_s, u"ｶﾀｶﾅ"_s}) {
        const VerifyResult result = verifyCodeImage(rendered(maxi.id, content), content, maxi);
        EXPECT_EQ(result.status, VerifyStatus::Verified) << content.toStdString() << ": " << result.reason.toStdString();
    }
}

TEST(CodeVerification, StyledQrCodesAreReadBackToo)
{
    const QString content = u"https://example.com/styled"_s;
    // Each of the 7 finder styles is paired with each of the 4 module shapes, 28 images in all,
    // because a shape may read with one style and not with another.
    for (const char* eye : {"square", "rounded", "circle", "pixel", "star", "arch", "round-ring"}) {
        for (const char* module : {"square", "circle", "diamond", "half"}) {
            SCOPED_TRACE(std::string(eye) + " / " + module);
            config::GeneratorConfig config = config::defaultGeneratorConfig();
            config.qrFinderStyle = QString::fromLatin1(eye);
            config.qrModuleShape = QString::fromLatin1(module);
            // H is the highest of QR's four correction levels, which gives styled modules the most
            // room for misread cells.
            config.qrEcc = u"H"_s;
            const VerifyResult result = verifyCodeImage(rendered(u"qrcode"_s, content, config), content, render::findSymbology(u"qrcode"));
            EXPECT_EQ(result.status, VerifyStatus::Verified) << result.reason.toStdString();
        }
    }
}

TEST(CodeVerification, UnreadableOrDifferentImagesFail)
{
    const render::SymbologyDef& qr = render::findSymbology(u"qrcode");
    // Light modules on a dark ground: scanners do not read it, so neither does the check.
    config::GeneratorConfig light = config::defaultGeneratorConfig();
    light.foregroundColor = u"#F0F0F0"_s;
    light.backgroundColor = u"#202020"_s;
    light.qrLightColor = u"#202020"_s;
    const VerifyResult inverted = verifyCodeImage(rendered(u"qrcode"_s, u"light on dark"_s, light), u"light on dark"_s, qr);
    EXPECT_EQ(inverted.status, VerifyStatus::Failed);
    EXPECT_EQ(inverted.reason, u"校验失败：无法识别"_s);

    // A foreground barely darker than its ground.
    config::GeneratorConfig faint = config::defaultGeneratorConfig();
    faint.foregroundColor = u"#FAFAFA"_s;
    const VerifyResult washedOut = verifyCodeImage(rendered(u"qrcode"_s, u"faint"_s, faint), u"faint"_s, qr);
    EXPECT_EQ(washedOut.status, VerifyStatus::Failed);

    // The drawn code itself is readable; just the expected content differs, and the reason quotes
    // the text that was read.
    const VerifyResult other = verifyCodeImage(rendered(u"qrcode"_s, u"what was drawn"_s), u"what was asked"_s, qr);
    EXPECT_EQ(other.status, VerifyStatus::Failed);
    EXPECT_EQ(other.reason, u"校验失败：识别结果 “what was drawn” 与内容不符"_s);

    // Bytes that can't be loaded as an image give the same reason as a code that can't be
    // recognised.
    const VerifyResult notAnImage = verifyCodeImage("not an image", u"x"_s, qr);
    EXPECT_EQ(notAnImage.reason, u"校验失败：无法识别"_s);
}

// Compares strings without drawing anything, which allows decoded values that a correct encoder
// would not produce, such as a wrong check digit.
TEST(CodeVerification, DecodedTextMatchesWhatTheEncoderMakesOfTheContent)
{
    struct Case {
        const char* id;
        QString content;
        QString decoded;
        bool matches;
    };
    // The EAN-13 check digit weights the digits 1 and 3 in turn: 590123412345 sums to 83, so 7
    // completes it to 90. An ISSN drops its own check digit and becomes 977, 0317847, 00 and the
    // new digit 1. For the ISBN-10, the X is dropped, 978 goes in front and the new digit is 4.
    // The \x1D literal is split in two because a hex escape would otherwise take in the digits
    // after it. For qrcode nothing is trimmed, so a lost trailing space is a mismatch.
    const Case cases[] = {
        {"ean13", u"590123412345"_s, u"5901234123457"_s, true},         // check digit added
        {"ean13", u"5901234123457"_s, u"5901234123457"_s, true},
        {"ean13", u"590123412345"_s, u"5901234123450"_s, false},        // wrong check digit
        {"ean13", u"036000291452"_s, u"036000291452"_s, true},          // read as the UPC-A it also is
        {"ean13", u"590123412345+12"_s, u"5901234123457"_s, true},      // add-on not read
        {"upce", u"0123456"_s, u"01234565"_s, true},
        {"upce", u"123456"_s, u"01234565"_s, true},                     // number system 0 implied
        {"upce", u"0123457"_s, u"01234565"_s, false},
        {"itf14", u"1234567890123"_s, u"12345678901231"_s, true},
        {"isbn", u"978-1-56581-231-4"_s, u"9781565812314"_s, true},
        {"isbn", u"1-56581-231-X"_s, u"9781565812314"_s, true},         // ISBN-10 as its EAN-13
        {"isbn", u"978-1-56581-231-4"_s, u"9781565812321"_s, false},
        {"issn", u"0317-8471"_s, u"9770317847001"_s, true},
        {"issn", u"0317-8471"_s, u"9770317848008"_s, false},
        {"gs1128", u"(01)09521234543213(10)ABC123"_s, u"010952123454321310ABC123"_s, true},
        {"gs1datamatrix", u"(10)AB(17)251231"_s, u"10AB\x1D""17251231"_s, true},  // separator after a variable field
        {"gs1128", u"(01)09521234543213(10)ABC123"_s, u"010952123454321310ABC124"_s, false},
        {"databaromni", u"(01)09521234543213"_s, u"09521234543213"_s, true},
        {"databaromni", u"0952123454321"_s, u"09521234543213"_s, true},  // bare GTIN, check digit added
        {"databaromni", u"(01)09521234543213"_s, u"09521234543220"_s, false},
        {"interleaved2of5", u"12345"_s, u"012345"_s, true},               // padded to an even count
        {"interleaved2of5", u"1234"_s, u"01234"_s, false},
        {"codabar", u"123456"_s, u"A123456A"_s, true},                    // start and stop added
        {"code128", u"CODE128"_s, u"CODE128"_s, true},
        {"code128", u"CODE128"_s, u"CODE129"_s, false},
        {"qrcode", u"text "_s, u"text"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + ": " + c.content.toStdString() + " / " + c.decoded.toStdString());
        // The decoded text is the first argument and the content the second, the reverse of the
        // table's order.
        EXPECT_EQ(decodedMatches(c.decoded, c.content, render::findSymbology(QString::fromLatin1(c.id))), c.matches);
    }
}
