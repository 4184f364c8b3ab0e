// What we draw must be what the user typed, as an outside reader (zbar, or ZXing where
// zbar has no reader) sees it: full-length numbers keep their symbology, a wrong check
// digit fails instead of becoming another number, and the text under the bars always
// says what the bars encode.
#include "BarcodeTestSupport.h"

#include "render/barcode/BarcodeRenderer.h"
#include "render/barcode/BuildEncoderOptions.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::render;
using namespace Qt::StringLiterals;

namespace {

// Entry and config are looked up by the same id, so a row is rendered with its own symbology's
// test settings. A refusal comes back as the Result's error instead of stopping the test here.
Result<QImage> renderSymbol(const QString& id, const QString& content)
{
    return renderBarcodeImage(content, test::barcodeEntry(id), test::configFor(id));
}

// Gets the printed line without drawing: it builds the encoder options from the same content,
// entry and config as renderSymbol and asks for their text. Call it with content that has already
// rendered, because the options are unwrapped directly. A failure to get the text turns into
// "<error>", which then shows up as a mismatch.
QString textUnderBars(const QString& id, const QString& content)
{
    const EncoderOptions options = buildEncoderOptions(content, test::barcodeEntry(id), test::configFor(id)).value();
    return humanReadableText(options).value_or(u"<error>"_s);
}

} // namespace

TEST(BarcodeOutsideReader, FullLengthNumbersKeepTheirSymbologyAndCheckDigitsAreVerified)
{
    // A row fills either zbar or errorName; the loop below takes an empty zbar to mean that
    // rendering must fail.
    struct Case {
        QString id;
        QString content;
        std::string zbar;  // what zbar reads; empty: a failure is expected
        QString errorName; // the failure's "bwipp.…" name
    };
    // Rows come in groups: number without check digit, with the right one, with a wrong one. For
    // EAN-8, 9638507 weighted 3,1,3,… sums to 86, so the digit is 4: rows 0 and 1 give the same
    // symbol and row 2, ending in 5, is refused. UPC-E also gets its leading 0 added (rows 12 to
    // 14). ISSN 0317-8471 drops its own check digit and becomes 977 + 0317847 + 00 + a new EAN-13
    // digit, 1. Rows 36 and 37 differ by leap year: 2025 has no 29 February, 2024 has.
    const Case cases[] = {
        /* 0 */ {u"ean8"_s, u"9638507"_s, "EAN-8:96385074", {}},
        /* 1 */ {u"ean8"_s, u"96385074"_s, "EAN-8:96385074", {}},
        /* 2 */ {u"ean8"_s, u"96385075"_s, "", u"bwipp.ean8badCheckDigit"_s},
        /* 3 */ {u"ean13"_s, u"590123412345"_s, "EAN-13:5901234123457", {}},
        /* 4 */ {u"ean13"_s, u"5901234123457"_s, "EAN-13:5901234123457", {}},
        /* 5 */ {u"ean13"_s, u"5901234123458"_s, "", u"bwipp.ean13badCheckDigit"_s},
        /* 6 */ {u"ean13"_s, u"5901234123457 12"_s, "EAN-13:5901234123457", {}},
        /* 7 */ {u"ean13"_s, u"5901234123457+123"_s, "", u"bwipp.ean13badAddOn"_s},
        /* 8 */ {u"ean13"_s, u"59012341234"_s, "", u"bwipp.ean13badLength"_s},
        /* 9 */ {u"upca"_s, u"03600029145"_s, "UPC-A:036000291452", {}},
        /* 10 */ {u"upca"_s, u"036000291452"_s, "UPC-A:036000291452", {}},
        /* 11 */ {u"upca"_s, u"036000291453"_s, "", u"bwipp.upcabadCheckDigit"_s},
        /* 12 */ {u"upce"_s, u"123456"_s, "UPC-E:01234565", {}},
        /* 13 */ {u"upce"_s, u"0123456"_s, "UPC-E:01234565", {}},
        /* 14 */ {u"upce"_s, u"01234565"_s, "UPC-E:01234565", {}},
        /* 15 */ {u"upce"_s, u"01234566"_s, "", u"bwipp.upcebadCheckDigit"_s},
        /* 16 */ {u"upce"_s, u"21234565"_s, "", u"bwipp.upcebadNumberSystem"_s},
        /* 17 */ {u"isbn"_s, u"978-1-56581-231-4"_s, "ISBN-13:9781565812314", {}},
        /* 18 */ {u"isbn"_s, u"978-1-56581-231-5"_s, "", u"bwipp.isbnbadCheckDigit"_s},
        /* 19 */ {u"isbn"_s, u"1-56581-231-X"_s, "ISBN-13:9781565812314", {}},
        /* 20 */ {u"issn"_s, u"0317-8471"_s, "EAN-13:9770317847001", {}},
        /* 21 */ {u"issn"_s, u"0317-8472"_s, "", u"bwipp.issnbadCheckDigit"_s},
        /* 22 */ {u"itf14"_s, u"1234567890123"_s, "I2/5:12345678901231", {}},
        /* 23 */ {u"itf14"_s, u"12345678901231"_s, "I2/5:12345678901231", {}},
        /* 24 */ {u"itf14"_s, u"12345678901234"_s, "", u"bwipp.itf14badCheckDigit"_s},
        /* 25 */ {u"databaromni"_s, u"(01)09521234543213"_s, "DataBar:0109521234543213", {}},
        /* 26 */ {u"databaromni"_s, u"0952123454321"_s, "DataBar:0109521234543213", {}},
        /* 27 */ {u"databaromni"_s, u"(01)09521234543214"_s, "", u"bwipp.databaromnibadCheckDigit"_s},
        /* 28 */ {u"databarlimited"_s, u"(01)15012345678908"_s, "", u"bwipp.databarlimitedbadCheckDigit"_s},
        /* 29 */ {u"gs1128"_s, u"(01)09521234543213(10)ABC123"_s, "CODE-128:010952123454321310ABC123", {}},
        /* 30 */ {u"gs1128"_s, u"(01)09521234543214(10)ABC123"_s, "", u"bwipp.GS1badCheckDigit"_s},
        /* 31 */ {u"databarexpanded"_s, u"(01)09521234543214"_s, "", u"bwipp.GS1badCheckDigit"_s},
        /* 32 */ {u"gs1qrcode"_s, u"(00)123456789012345678"_s, "", u"bwipp.GS1badCheckDigit"_s},
        /* 33 */ {u"gs1datamatrix"_s, u"(01)09521234543214"_s, "", u"bwipp.GS1badCheckDigit"_s},
        /* 34 */ {u"gs1128"_s, u"(3103)12345A"_s, "", u"bwipp.GS1badCharacter"_s},
        // Dates zint only warns about: month 13, 30 February, 29 February of a common year.
        /* 35 */ {u"gs1128"_s, u"(17)991332"_s, "", u"bwipp.GS1badValue"_s},
        /* 36 */ {u"gs1datamatrix"_s, u"(01)09521234543213(17)250229"_s, "", u"bwipp.GS1badValue"_s},
        /* 37 */ {u"gs1128"_s, u"(01)09521234543213(17)240229"_s, "CODE-128:010952123454321317240229", {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The index printed here matches the row number written beside each entry of the table, so
        // keep those numbers in step when inserting rows.
        SCOPED_TRACE("row " + std::to_string(i) + " " + c.id.toStdString() + " " + c.content.toStdString());
        const Result<QImage> image = renderSymbol(c.id, c.content);
        // ASSERT leaves the whole test at the first row that renders when it should not, since
        // there would be no error to read on the next line.
        if (c.zbar.empty()) {
            ASSERT_FALSE(image.has_value());
            // Just the code is compared here, not the wording after it. The ": " belongs to the
            // prefix so that a longer code starting with the same letters does not pass.
            EXPECT_TRUE(image.error().startsWith(c.errorName + u": "_s)) << image.error().toStdString();
            continue;
        }
        ASSERT_TRUE(image.has_value()) << image.error().toStdString();
        // zbar's answer includes the type, so the right digits in the wrong symbology fail too:
        // row 0 would not pass as an EAN-13. An image zbar cannot read becomes "<nothing>" and is
        // reported as a mismatch.
        EXPECT_EQ(test::readWithZbar(*image).value_or("<nothing>"), c.zbar);
    }
}

TEST(BarcodeOutsideReader, CharactersOutsideCode39AndCode93FailInsteadOfChanging)
{
    // zint would draw "ABC" for "abc" while the text line said "abc".
    for (const QString& id : {u"code39"_s, u"code93"_s}) {
        // Plain Code 39 and Code 93 have no lower-case letters, so the render has to stop rather
        // than fold "abc" to capitals.
        const Result<QImage> image = renderSymbol(id, u"abc"_s);
        ASSERT_FALSE(image.has_value()) << id.toStdString();
        EXPECT_TRUE(image.error().startsWith(u"bwipp.%1badCharacter: "_s.arg(id))) << image.error().toStdString();
        // The message must quote the first character that cannot be encoded, here the "a" of
        // "abc".
        EXPECT_TRUE(image.error().contains(u"“a”"_s)) << image.error().toStdString();
    }
    // The counterpart of the refusals above: capitals, digits and the hyphen go through Code 39,
    // and the extended form of Code 93 carries lower case unchanged.
    EXPECT_EQ(test::readWithZbar(renderSymbol(u"code39"_s, u"ABC-1"_s).value()).value_or("<nothing>"), "CODE-39:ABC-1");
    EXPECT_EQ(test::readWithZbar(renderSymbol(u"code93ext"_s, u"abc"_s).value()).value_or("<nothing>"), "CODE-93:abc");
}

// Every barcode of the catalog: an outside reader reads what was typed, and the
// human-readable line under linear bars says the same (brackets, asterisks and
// spaces aside).
TEST(BarcodeOutsideReader, EverySymbologyReadsBackAndItsTextMatchesTheBars)
{
    // Where zbar and zxing are both empty, as for MaxiCode or Code 11, the sample just has to
    // render; nothing is read back and its text is not compared.
    struct Sample {
        QString id;
        QString content;
        std::string zbar; // "TYPE:text" from zbar; empty where zbar has no reader
        std::string zxing; // ZXing's text where zbar has none; empty where neither reads it
    };
    const Sample samples[] = {
        {u"datamatrix"_s, u"DM-000001"_s, "", "DM-000001"},
        {u"pdf417"_s, u"PDF417 sample"_s, "", "PDF417 sample"},
        {u"azteccode"_s, u"Aztec 123"_s, "", "Aztec 123"},
        {u"code128"_s, u"Code-128 abc"_s, "CODE-128:Code-128 abc", ""},
        {u"code39"_s, u"CODE39-123"_s, "CODE-39:CODE39-123", ""},
        {u"codabar"_s, u"A123456B"_s, "Codabar:A123456B", ""},
        {u"itf14"_s, u"12345678901231"_s, "I2/5:12345678901231", ""},
        {u"ean13"_s, u"5901234123457"_s, "EAN-13:5901234123457", ""},
        {u"ean8"_s, u"96385074"_s, "EAN-8:96385074", ""},
        {u"upca"_s, u"036000291452"_s, "UPC-A:036000291452", ""},
        {u"upce"_s, u"01234565"_s, "UPC-E:01234565", ""},
        {u"isbn"_s, u"978-1-56581-231-4"_s, "ISBN-13:9781565812314", ""},
        {u"issn"_s, u"0317-8471"_s, "EAN-13:9770317847001", ""},
        {u"code93"_s, u"CODE93-123"_s, "CODE-93:CODE93-123", ""},
        {u"code93ext"_s, u"Code93 ext!"_s, "CODE-93:Code93 ext!", ""},
        {u"interleaved2of5"_s, u"12345678"_s, "I2/5:12345678", ""},
        {u"code11"_s, u"123-45"_s, "", ""},
        {u"msi"_s, u"1234567"_s, "", ""},
        {u"gs1128"_s, u"(01)09521234543213(10)ABC123"_s, "CODE-128:010952123454321310ABC123", ""},
        {u"databaromni"_s, u"(01)09521234543213"_s, "DataBar:0109521234543213", ""},
        {u"databarlimited"_s, u"(01)15012345678907"_s, "", ""},
        {u"databarexpanded"_s, u"(01)09521234543213(3103)000123"_s, "DataBar-Exp:01095212345432133103000123", ""},
        {u"microqrcode"_s, u"12345"_s, "", "12345"},
        {u"maxicode"_s, u"MaxiCode 123"_s, "", ""},
        {u"dotcode"_s, u"DotCode 123"_s, "", ""},
        {u"gs1datamatrix"_s, u"(01)09521234543213(10)ABC"_s, "", "010952123454321310ABC"},
        {u"gs1qrcode"_s, u"(01)09521234543213(10)ABC"_s, "QR-Code:010952123454321310ABC", ""},
    };
    // Takes the text by value because QString::remove edits in place.
    // "(01)09521234543213(10)ABC123" becomes "010952123454321310ABC123", the form zbar reports.
    // Hyphens stay, since in Code 39 or Code 128 they are encoded data.
    const auto bare = [](QString text) {
        static const QRegularExpression noise(u"[()* ]"_s);
        return text.remove(noise);
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.id.toStdString());
        const Result<QImage> image = renderSymbol(sample.id, sample.content);
        ASSERT_TRUE(image.has_value()) << image.error().toStdString();
        QString read;
        // zbar has priority; ZXing is asked where no zbar result is listed.
        if (!sample.zbar.empty()) {
            const std::string zbar = test::readWithZbar(*image).value_or("<nothing>");
            EXPECT_EQ(zbar, sample.zbar);
            // Drops zbar's type and keeps everything after the first colon: "EAN-13:5901234123457"
            // leaves "5901234123457". For "<nothing>" there is no colon, so read stays empty and
            // the text comparison is skipped; the mismatch has already been reported above.
            read = QString::fromStdString(zbar).section(u':', 1);
        } else if (!sample.zxing.empty()) {
            const std::string zxing = test::readWithZxing(*image).value_or("<nothing>");
            EXPECT_EQ(zxing, sample.zxing);
            read = QString::fromStdString(zxing);
        }
        // Symbols that are not linear are left out of the text comparison, and so are samples that
        // no reader could decode, as there is nothing to hold the text against.
        if (!test::barcodeEntry(sample.id).isLinear() || read.isEmpty())
            continue;
        const QString text = textUnderBars(sample.id, sample.content);
        // ISSN's EAN-13 shows the ISSN over the bars and the 977… digits under them.
        EXPECT_EQ(bare(text).toStdString(), bare(read).toStdString()) << "text under the bars: " << text.toStdString();
    }
}

// Dots enlarged pixel by pixel become staircases: the edge of a clean dot changes shade
// from one pixel to the next, an enlarged one repeats each shade over a block of pixels.
TEST(BarcodeDots, DottedMatrixSymbolsStayRoundAfterTheResize)
{
    for (const QString& id : {u"datamatrix"_s, u"dotcode"_s}) {
        config::GeneratorConfig config = test::configFor(id);
        // A local copy of the settings, so switching dots on for one symbology does not carry over
        // to the next round.
        config.bwipDotty = true;
        config.bwipMatrixPixelSize = 480;
        const QImage image = renderBarcodeImage(u"DOTS-0123456789"_s, test::barcodeEntry(id), config)
                                 .value()
                                 .convertToFormat(QImage::Format_Grayscale8);
        // The longer side takes the requested size, so this holds whether the symbol is square or
        // oblong.
        EXPECT_EQ(std::max(image.width(), image.height()), 480);
        qsizetype edges = 0;
        qsizetype repeated = 0;
        for (int y = 0; y < image.height(); ++y) {
            const uchar* row = image.constScanLine(y);
            // Stops one pixel before the right edge because the body reads row[x + 1].
            for (int x = 0; x + 1 < image.width(); ++x) {
                // Counts just the in-between shades. Flat ink and flat background repeat from
                // pixel to pixel by nature and would drown the ratio if they were included.
                const bool edge = row[x] > 24 && row[x] < 232;
                if (!edge)
                    continue;
                ++edges;
                // Adds 1 when the right-hand neighbour has exactly the same shade. A picture
                // enlarged three times would repeat about two of every three edge pixels, and one
                // enlarged twice about half, both well above the quarter allowed below.
                repeated += row[x + 1] == row[x];
            }
        }
        // Guards the division, and also catches dots drawn with no smoothing at all, which would
        // have no edge pixels to count.
        ASSERT_GT(edges, 0) << id.toStdString();
        EXPECT_LT(double(repeated) / double(edges), 0.25) << id.toStdString() << ": " << repeated << " of " << edges;
    }
}
