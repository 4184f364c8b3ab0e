/*
 * Checks how a generated code is saved: the file name, the bytes and the notice afterwards.
 * writesForPrint decides the path: without print settings downloadFile hands back the preview
 * bytes, otherwise it draws the row again from the configuration. Names and notices are worked out
 * separately, without writing a file.
 */
#include "app/PrintDownload.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;

TEST(PrintDownload, NamesAndExtensionsFollowTheFormat)
{
    EXPECT_EQ(withOutputExtension(u"/tmp/code"_s, print::OutputFormat::Svg), u"/tmp/code.svg"_s);
    EXPECT_EQ(withOutputExtension(u"/tmp/code.PDF"_s, print::OutputFormat::Pdf), u"/tmp/code.PDF"_s);
    // An extension of the same format is kept whatever its case, but a different one is added to
    // and not replaced: code.png becomes code.png.pdf.
    EXPECT_EQ(withOutputExtension(u"/tmp/code.png"_s, print::OutputFormat::Pdf), u"/tmp/code.png.pdf"_s);
    const QDateTime at(QDate(2026, 1, 5), QTime(3, 4, 5));
    EXPECT_EQ(proposedPrintName(at, print::OutputFormat::Svg), u"mazhou-2026-01-05-030405.svg"_s);
    EXPECT_EQ(printFilterName(print::OutputFormat::Pdf), u"PDF 文档"_s);
    ASSERT_EQ(printFormatChoices().size(), 3);
    EXPECT_EQ(printFormatChoices()[1].label, u"SVG 矢量图"_s);
}

TEST(PrintDownload, PlainPngIsThePreviewItselfOtherFormatsAreDrawnAgain)
{
    config::GeneratorConfig config;
    const QByteArray preview = "the preview's own bytes";
    const batch::BatchRow row{1, u"预览图片"_s, u"hello"_s};
    const render::SymbologyDef& qr = render::findSymbology(u"qrcode");
    EXPECT_FALSE(writesForPrint(config));
    // The preview here is not a real picture, so equal bytes prove that nothing was decoded or
    // drawn.
    EXPECT_EQ(downloadFile(preview, row, qr, config)->bytes, preview);

    config.printFormat = u"svg"_s;
    EXPECT_TRUE(writesForPrint(config));
    EXPECT_TRUE(downloadFile(preview, row, qr, config)->bytes.contains("<svg "));

    // A size alone is printing too: a PNG on whole dots with its DPI.
    config.printFormat = u"png"_s;
    config.printWidthMm = 20;
    EXPECT_TRUE(writesForPrint(config));
    EXPECT_TRUE(downloadFile(preview, row, qr, config)->bytes.startsWith("\x89PNG"));

    // Failures are the renderer's.
    config.printFormat = u"pdf"_s;
    // EAN-13 takes digits only, so abc cannot be drawn and the error must come through.
    const Result<DownloadFile> failed = downloadFile(preview, {1, u"x"_s, u"abc"_s}, render::findSymbology(u"ean13"), config);
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().contains(u"EAN-13"_s));
}

TEST(PrintDownload, NotesTurnTheDownloadNoticeIntoAWarning)
{
    EXPECT_EQ(downloadedFileNotice(u"/tmp/a.svg"_s, {}), (Toast{Toast::Tone::Success, u"图片已下载"_s, u"/tmp/a.svg"_s}));
    const Toast noted = downloadedFileNotice(u"/tmp/a.png"_s, {u"X 尺寸 …"_s});
    EXPECT_EQ(noted.tone, Toast::Tone::Warn);
    // Notes follow the path on a line of their own.
    EXPECT_EQ(noted.text, u"/tmp/a.png\nX 尺寸 …"_s);
}
