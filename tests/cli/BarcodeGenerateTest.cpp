// `mazhou generate --type ID` for every barcode of the catalog, with barcode settings.
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

using namespace mazhou::test;
using namespace Qt::StringLiterals;

namespace {

// Flattens the file's image onto white, turns it into 8-bit grey and returns the text of the one
// code ZXing finds. A picture without a valid code gives "<unreadable>", so a failed comparison
// shows that instead of an empty string.
std::string readAny(const QString& path)
{
    // Transparent pixels take the white of this canvas. Converted straight to grey they would be
    // judged by their hidden colour value, and a transparent background could turn as dark as the
    // bars.
    QImage flat(QImage(path).size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The inner scope ends the painter before flat is converted below.
        QPainter painter(&flat);
        painter.drawImage(0, 0, QImage(path));
    }
    const QImage grey = flat.convertToFormat(QImage::Format_Grayscale8);
    ZXing::ReaderOptions hints;
    hints.setTextMode(ZXing::TextMode::Plain);  // the text as encoded, as the program reads it
    hints.setTryHarder(true).setMaxNumberOfSymbols(1);
    // The view only points at the pixels of grey, so grey has to outlive it. The row stride is
    // passed because QImage pads scan lines to four bytes: a picture 101 pixels wide has rows of
    // 104 bytes.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    const ZXing::Barcode result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? result.text() : std::string("<unreadable>");
}

} // namespace

TEST(BarcodeGenerate, EveryBarcodeIdWritesAPng)
{
    struct Case {
        QString id;
        QString content;
        // May differ from content. A missing check digit is added (EAN-13 590123412345 has the
        // weighted sum 83, so 7 follows), GS1 parentheses and ISBN hyphens are dropped, and ISSN
        // 0317-8471 becomes 977, 0317847, 00 and the check digit 1.
        std::string decoded; // empty: not read back here
    };
    const Case cases[] = {
        {u"datamatrix"_s, u"DM-1"_s, "DM-1"},
        {u"pdf417"_s, u"PDF-1"_s, "PDF-1"},
        {u"azteccode"_s, u"AZ-1"_s, "AZ-1"},
        {u"code128"_s, u"C128-1"_s, "C128-1"},
        {u"code39"_s, u"C39-1"_s, "C39-1"},
        {u"codabar"_s, u"A1234B"_s, ""},
        {u"itf14"_s, u"1234567890123"_s, "12345678901231"},
        {u"ean13"_s, u"590123412345"_s, "5901234123457"},
        {u"ean8"_s, u"9638507"_s, "96385074"},
        {u"upca"_s, u"03600029145"_s, ""},
        {u"upce"_s, u"0123456"_s, ""},
        {u"isbn"_s, u"978-1-56581-231-4"_s, "9781565812314"},
        {u"issn"_s, u"0317-8471"_s, "9770317847001"},
        {u"code93"_s, u"C93-1"_s, "C93-1"},
        {u"code93ext"_s, u"c93e-1"_s, "c93e-1"},
        {u"interleaved2of5"_s, u"123456"_s, "123456"},
        {u"code11"_s, u"123-45"_s, ""},
        {u"msi"_s, u"123456"_s, ""},
        {u"gs1128"_s, u"(01)09521234543213"_s, "0109521234543213"},
        {u"databaromni"_s, u"(01)09521234543213"_s, ""},
        {u"databarlimited"_s, u"(01)15012345678907"_s, ""},
        {u"databarexpanded"_s, u"(01)09521234543213(3103)000123"_s, ""},
        {u"microqrcode"_s, u"12345"_s, ""},
        {u"maxicode"_s, u"MAXI 1"_s, ""},
        {u"dotcode"_s, u"DOT 1"_s, ""},
        {u"gs1datamatrix"_s, u"(01)09521234543213"_s, "0109521234543213"},
        {u"gs1qrcode"_s, u"(01)09521234543213"_s, "0109521234543213"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        // Named after the id, so the cases can share one folder without overwriting each other.
        const QString out = dir.filePath(c.id + u".png"_s);
        const CliRun run = runCli({u"generate"_s, u"--type"_s, c.id, u"-o"_s, out, c.content});
        // A failed run ends the whole loop, since there is no picture to look at; the softer
        // checks below let the remaining types go on.
        ASSERT_EQ(run.exitCode, 0) << c.id.toStdString() << ": " << run.errText().toStdString();
        const QImage image(out);
        EXPECT_FALSE(image.isNull()) << c.id.toStdString();
        if (!c.decoded.empty()) {
            EXPECT_EQ(readAny(out), c.decoded) << c.id.toStdString();
        }
        // A symbology the program cannot read is written unchecked, and says so.
        const bool unchecked = c.id == u"dotcode"_s || c.id == u"code11"_s || c.id == u"msi"_s;
        // Compared for equality, so the notice must also be absent for types outside the three
        // named above.
        EXPECT_EQ(run.errText().contains(u"未做识别核对"_s), unchecked) << c.id.toStdString();
    }
}

// Draws the same Code 128 plain, turned and without its text, and compares the pictures with one
// another; then gives a setting that must be refused.
TEST(BarcodeGenerate, BarcodeSettingsApply)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(u"plain.png"_s);
    const QString turned = dir.filePath(u"turned.png"_s);
    const QString bare = dir.filePath(u"bare.png"_s);
    ASSERT_EQ(runCli({u"generate"_s, u"--type"_s, u"code128"_s, u"-o"_s, plain, u"ABC-123"_s}).exitCode, 0);
    ASSERT_EQ(runCli({u"generate"_s, u"--type"_s, u"code128"_s, u"--set"_s, u"bwipRotate=R"_s, u"-o"_s, turned, u"ABC-123"_s}).exitCode, 0);
    ASSERT_EQ(runCli({u"generate"_s, u"--type"_s, u"code128"_s, u"--set"_s, uR"(bwipCustomOptions={"includetext": false})"_s,
                      u"-o"_s, bare, u"ABC-123"_s}).exitCode, 0);
    // A quarter turn swaps width and height and must change nothing else about the size.
    EXPECT_EQ(QImage(turned).size(), QImage(plain).size().transposed());
    EXPECT_EQ(QImage(bare).height(), 8 + 113 + 8);
    // The turned code still has to read, which shows that the bars were rotated and not merely
    // fitted into a new frame.
    EXPECT_EQ(readAny(turned), "ABC-123");

    // [1] is valid JSON but an array, so the refusal rests on the kind of value and not on a parse
    // error. It has to come before the output file is created.
    const CliRun bad = runCli({u"generate"_s, u"--type"_s, u"code128"_s, u"--set"_s, u"bwipCustomOptions=[1]"_s,
                               u"-o"_s, dir.filePath(u"bad.png"_s), u"A"_s});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.errText().trimmed(), u"自定义 bwip-js 参数必须是 JSON 对象"_s);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"bad.png"_s)));
}
