/*
 * Checks the rules behind the page that makes one code at a time, without opening a window:
 * states, strings and lists go in, and the texts, flags and files that come out are compared. The
 * preview cases fill a SingleGeneratorState by hand, so no rendering runs and a few letters can
 * stand for the image bytes. The decode and export cases draw a real QR Code and pass it through
 * temporary files, which ties the rules to the renderer, the decoder and the workbook reader.
 */
#include "app/SingleGeneratorRules.h"

#include "records/HistoryRecords.h"
#include "render/CodeImage.h"
#include "render/DataUrl.h"
#include "render/SymbologyCatalog.h"
#include "workbook/WorkbookReader.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;

namespace {

// Draws a QR Code with default settings. A failed render is noted with EXPECT because ASSERT
// cannot be used in a function that returns a value; the caller then goes on with empty bytes and
// fails on its own checks too.
QByteArray qrPng(const QString& content)
{
    const auto png = render::renderCodeImage({1, u"t"_s, content}, render::findSymbology(u"qrcode"_s), {});
    EXPECT_TRUE(png.has_value());
    return png.value_or(QByteArray());
}

} // namespace

TEST(SingleGeneratorRules, PreviewRowIsTrimmed)
{
    // Whitespace goes from both ends only: the space between the two words has to survive.
    const batch::BatchRow row = previewRow(u"  \n hello 码舟 \t\n"_s);
    EXPECT_EQ(row.sourceRow, 1);
    EXPECT_EQ(row.id, u"预览图片"_s);
    EXPECT_EQ(row.content, u"hello 码舟"_s);
    EXPECT_TRUE(isBlankContent(u" \n\t "_s));
}

TEST(SingleGeneratorRules, CellsBoxAndButtonsFollowThePreview)
{
    // Each row is one state with the three answers expected for it. Row 4 shows that an error goes
    // into the box while the status falls back to waiting for input. Row 5 pulls the answers
    // apart: an image is present but the content is blank, so the status reports it as made, the
    // box still asks for input and the actions stay off.
    struct Case {
        QString content;
        bool rendering;
        QByteArray png;
        std::optional<QString> error;
        QString status, box;
        bool actions;
    } cases[] = {
        /* 1 */ {u" \n "_s, false, {}, {}, u"待输入"_s, u"输入内容后生成预览"_s, false},
        /* 2 */ {u"abc"_s, true, {}, {}, u"生成中"_s, u"生成中"_s, false},
        /* 3 */ {u"abc"_s, false, "png", {}, u"已生成"_s, u"输入内容后生成预览"_s, true},
        /* 4 */ {u"abc"_s, false, {}, u"内容格式错误"_s, u"待输入"_s, u"内容格式错误"_s, false},
        /* 5 */ {u"   "_s, false, "png", {}, u"已生成"_s, u"输入内容后生成预览"_s, false},
    };
    for (const Case& c : cases) {
        // A new state for each row, so that an image or error from the row before cannot leak in.
        SingleGeneratorState state;
        state.content = c.content;
        state.rendering = c.rendering;
        state.previewPng = c.png;
        state.previewError = c.error;
        EXPECT_EQ(previewStatusText(state), c.status) << c.content.toStdString();
        EXPECT_EQ(previewBoxText(state), c.box);
        EXPECT_EQ(previewActionsEnabled(state), c.actions);
    }
    // The read-back mark: only for a finished image that was checked.
    SingleGeneratorState checked;
    // An image without a check result carries no mark; the mark appears once previewCheck is set.
    checked.previewPng = "png";
    EXPECT_EQ(previewScanMark(checked), QString());
    checked.previewCheck = batch::VerifyResult{batch::VerifyStatus::Verified, {}};
    EXPECT_EQ(previewScanMark(checked), u"可识别"_s);
    // A failed read-back says why in the mark's tooltip (a reader that could not be loaded too).
    const QString why = u"校验失败：无法加载解码组件：libmazhou-decode.so"_s;
    checked.previewCheck = batch::VerifyResult{batch::VerifyStatus::Failed, why};
    EXPECT_EQ(previewScanMark(checked), u"无法识别"_s);
    EXPECT_EQ(previewScanMarkTip(checked), why);
    // The failed check is still stored here, yet a new rendering hides both mark and tip, so an
    // old verdict is not shown for a picture that is being replaced.
    checked.rendering = true;
    EXPECT_EQ(previewScanMark(checked), QString());
    EXPECT_EQ(previewScanMarkTip(checked), QString());

    SingleGeneratorState busy;
    // Decoding and rendering both lock the button, but only decoding changes its label. The flags
    // are set one at a time to show that either is enough.
    busy.decodingToFill = true;
    EXPECT_FALSE(decodeToFillEnabled(busy));
    EXPECT_EQ(decodeToFillText(busy), u"解码中"_s);
    busy.decodingToFill = false;
    busy.rendering = true;
    EXPECT_FALSE(decodeToFillEnabled(busy));
    EXPECT_EQ(decodeToFillText(busy), u"解码获取内容"_s);
}

TEST(SingleGeneratorRules, FailuresNameTheInputAndUnreadableCodesSayWhatReads)
{
    // What failed is said: a picture or the surface by its message, the content as a format error.
    struct Case {
        // The message from the renderer and the text the user sees. Rows 1 to 3, about a picture
        // or the canvas, pass through unchanged; rows 4 and 5 come from encoding the content and
        // are both replaced by the general format error.
        QString renderError, shown;
    } cases[] = {
        /*1*/ {u"Logo 读取失败：图片不完整"_s, u"Logo 读取失败：图片不完整"_s},
        /*2*/ {u"背景图读取失败：图片加载失败"_s, u"背景图读取失败：图片加载失败"_s},
        /*3*/ {u"无法创建背景画布"_s, u"无法创建背景画布"_s},
        /*4*/ {u"The amount of data is too big to be stored in a QR Code"_s, u"内容格式错误"_s},
        /*5*/ {u"bwipp.ean13badCharacter: EAN-13 只能输入数字 0-9"_s, u"内容格式错误"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(previewFailedText(c.renderError), c.shown) << c.renderError.toStdString();

    SingleGeneratorState state;
    state.content = u"LBL-2024-0001"_s;
    state.previewPng = "png";
    // Unreadable means a finished check that failed, so the state needs both an image and this
    // result before advice is shown.
    state.previewCheck = batch::VerifyResult{batch::VerifyStatus::Failed, u"校验失败：无法识别"_s};
    EXPECT_TRUE(previewUnreadable(state));
    state.advising = true;
    EXPECT_EQ(previewAdviceText(state), u"正在查找可识别的设置…"_s);
    state.advising = false;
    // With at least one fix, the text is the reason followed by a phrase that leads into the list
    // of fixes. Once the fixes are cleared below, the ending changes to say that nearby settings
    // do not read either.
    state.advice = ReadableAdvice{u"Logo 遮住的码点超出了纠错等级 M 能补回的范围（约 15% 的码字）"_s,
                                  {{ReadableFix::Kind::ErrorCorrection, u"Q"_s, 0, u"纠错改为 Q"_s}}};
    EXPECT_EQ(previewAdviceText(state), state.advice->why + u"。可改用（均已读回验证）："_s);
    state.advice->fixes.clear();
    EXPECT_TRUE(previewAdviceText(state).endsWith(u"附近的设置也无法识别，请调整颜色、样式或内容"_s));
    state.checking = true; // a new read-back under way: nothing of the old one shows
    EXPECT_FALSE(previewUnreadable(state));
    EXPECT_EQ(previewAdviceText(state), QString());
    EXPECT_EQ(previewScanMark(state), u"识别中"_s);
    EXPECT_EQ(downloadUnreadableQuestion(), u"该码无法识别，仍要下载？"_s);
}

TEST(SingleGeneratorRules, DownloadNameAndExtension)
{
    // Month, day, hour, minute and second all have a single digit here, so each needs its leading
    // zero: 7:04:09 becomes 070409. The second date has two digits everywhere.
    EXPECT_EQ(proposedDownloadName(QDateTime(QDate(2026, 1, 5), QTime(7, 4, 9))), u"mazhou-2026-01-05-070409.png"_s);
    EXPECT_EQ(proposedDownloadName(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58))),
              u"mazhou-2026-12-31-235958.png"_s);
    EXPECT_EQ(withPngExtension(u"C:\\out\\code"_s), u"C:\\out\\code.png"_s);
    // The extension is matched without regard to case and left as typed. In the next check another
    // extension is kept and .png is added after it, so a.jpg becomes a.jpg.png.
    EXPECT_EQ(withPngExtension(u"C:\\out\\CODE.PNG"_s), u"C:\\out\\CODE.PNG"_s);
    EXPECT_EQ(withPngExtension(u"/tmp/a.jpg"_s), u"/tmp/a.jpg.png"_s);
}

TEST(SingleGeneratorRules, DecodeFillTakesTheFirstReadableRow)
{
    using decode::RawDecodeResult;
    // Each row rules out one shortcut: the first carries an error, the second has a format but
    // only spaces as text, the third is the first usable one, and the fourth would win only if the
    // search ran on too far.
    const QList<RawDecodeResult> rows = {{u"a"_s, u"/a.png"_s, {}, {}, u"坏了"_s},
                                         {u"a"_s, u"/a.png"_s, u"QRCode"_s, u"  "_s, {}},
                                         {u"a"_s, u"/a.png"_s, u"QRCode"_s, u" first \n"_s, {}},
                                         {u"a"_s, u"/a.png"_s, u"Code128"_s, u"second"_s, {}}};
    const DecodeFillOutcome found = decodeFillOutcome(u"a.png"_s, rows);
    EXPECT_EQ(found.content, u" first \n"_s); // as decoded, untrimmed
    EXPECT_EQ(found.notice, (Toast{Toast::Tone::Success, u"已解码并填入内容"_s, u"a.png"_s}));

    // With no readable row, the error of the row becomes the notice text. An empty list has no
    // error to borrow, so the check after it expects a fixed sentence.
    const DecodeFillOutcome failed = decodeFillOutcome(u"a.png"_s, {rows.first()});
    EXPECT_FALSE(failed.content);
    EXPECT_EQ(failed.notice, (Toast{Toast::Tone::Warn, u"未识别到内容"_s, u"坏了"_s}));
    EXPECT_EQ(decodeFillOutcome(u"a.png"_s, {}).notice.text, u"没有识别到二维码或条码内容。"_s);
}

TEST(SingleGeneratorRules, DecodeToFillReadsARealPicture)
{
    QTemporaryDir dir;
    const QString symbol = dir.filePath(u"symbol.png"_s);
    // The content mixes Chinese, Latin letters, digits and spaces, so the round trip also fails if
    // the text encoding is lost between drawing and reading.
    test::writeFileBytes(symbol, qrPng(u"码舟 decode 42"_s));
    const DecodeFillOutcome found = decodeToFill(symbol);
    EXPECT_EQ(found.content, u"码舟 decode 42"_s);
    EXPECT_EQ(found.notice.title, u"已解码并填入内容"_s);
    EXPECT_EQ(found.notice.text, u"symbol.png"_s);

    QImage blank(200, 200, QImage::Format_RGB32);
    // A new QImage of a given size has uninitialised pixels, so it must be filled to be surely
    // blank.
    blank.fill(Qt::white);
    const QString empty = dir.filePath(u"blank.png"_s);
    ASSERT_TRUE(blank.save(empty));
    const DecodeFillOutcome nothing = decodeToFill(empty);
    EXPECT_FALSE(nothing.content);
    EXPECT_EQ(nothing.notice.tone, Toast::Tone::Warn);
    EXPECT_EQ(nothing.notice.title, u"未识别到内容"_s);

    // The file exists but is not a picture. It gets a different notice from the blank image above:
    // one asks for another file, the other says nothing was recognised.
    test::writeFileBytes(dir.filePath(u"notes.txt"_s), "words");
    const DecodeFillOutcome notPicture = decodeToFill(dir.filePath(u"notes.txt"_s));
    EXPECT_EQ(notPicture.notice, (Toast{Toast::Tone::Warn, u"没有可解码的图片"_s, u"请选择 PNG、JPG、WebP 等图片文件。"_s}));
}

TEST(SingleGeneratorRules, RecordSelectionHeaderTickAndBadge)
{
    QList<records::GenerationRecord> list;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto first = records::addGenerationRecord(list, now, u"a"_s, u"qrcode"_s, u"QR Code"_s, u"data:image/png;base64,AA"_s);
    // This record has no image, which alone keeps it from being downloaded. Together with the
    // error set on the third, only the first record is left to tick.
    const auto second = records::addGenerationRecord(list, now, u"b"_s, u"qrcode"_s, u"QR Code"_s, std::nullopt);
    const auto third = records::addGenerationRecord(list, now, u"c"_s, u"qrcode"_s, u"QR Code"_s, u"data:image/png;base64,AA"_s);
    // New records are put at the front, so index 0 is the one added last.
    list[0].error = u"失败了"_s; // the third: not downloadable either
    // The badge says two while only one record can be ticked, so it is not the number of
    // downloadable records.
    EXPECT_EQ(recordsBadgeText(list), u"2 / 3"_s);

    EXPECT_EQ(headerTick(list, {}, false).checked, false);
    EXPECT_EQ(headerTick(list, {}, false).enabled, true);
    EXPECT_EQ(headerTick(list, {}, true).enabled, false);
    // Ticking the header selects just the downloadable record, and the header then counts as
    // checked although two of the three records are not selected.
    const QSet<QString> all = selectionForHeaderTick(list, true);
    EXPECT_EQ(all, QSet<QString>{first.id});
    EXPECT_TRUE(headerTick(list, all, false).checked);
    EXPECT_TRUE(selectionForHeaderTick(list, false).isEmpty());

    // Ticks of records that cannot be downloaded are not taken.
    EXPECT_EQ(tickedDownloadable(list, {first.id, second.id, third.id}).size(), 1);
    // The shortened list holds the third record alone. Its id stays although it cannot be
    // downloaded: pruning asks only whether a record is still in the list.
    EXPECT_EQ(prunedSelection(list.mid(0, 1), {first.id, third.id}), QSet<QString>{third.id});
    EXPECT_FALSE(headerTick({}, {}, false).enabled);
}

TEST(SingleGeneratorRules, DownloadAndExportRecords)
{
    QTemporaryDir dir;
    QList<records::GenerationRecord> list;
    const QByteArray png = qrPng(u"kept"_s);
    // The time is given in UTC and the file name expected below repeats its digits, so the result
    // must not shift with the time zone of the machine.
    const auto record = records::addGenerationRecord(list, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC),
                                                     u"kept"_s, u"qrcode"_s, u"QR Code"_s, render::pngDataUrl(png));
    // The test does not create the folder "out"; the download has to do so.
    const Result<int> saved = downloadRecords(list, dir.filePath(u"out"_s));
    ASSERT_TRUE(saved) << saved.error().toStdString();
    EXPECT_EQ(*saved, 1);
    // Equal bytes show that the image is unpacked from its data URL and not encoded a second time.
    EXPECT_EQ(test::readFileBytes(dir.filePath(u"out/single-20260304-050607.png"_s)), png);

    const QString sheet = dir.filePath(u"records.xlsx"_s);
    ASSERT_TRUE(exportRecords(list, sheet));
    const auto rows = workbook::readWorkbookRows(test::readFileBytes(sheet));
    ASSERT_TRUE(rows);
    // One heading row and one record. The size is asserted first because the lines below index
    // both rows.
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).first(), u"时间"_s);
    EXPECT_EQ(rows->at(1).value(1), record.filename);
    EXPECT_EQ(rows->at(1).value(3), u"kept"_s);

    // A directory stands where the file should go.
    EXPECT_FALSE(exportRecords(list, dir.filePath(u"out"_s)));
}
