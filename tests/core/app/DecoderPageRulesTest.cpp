// The decoder pages' rules: notices, record lines, and runs that read images in slices.
#include "app/AppState.h"
#include "app/DecoderPageRules.h"
#include "records/HistoryRecords.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;
using decode::DecodeTarget;
using decode::RawDecodeResult;
using Kind = DecodeRunOutcome::Kind;

namespace {

// Builds a recognised row, which is one whose error is empty. The path comes from the name alone,
// so two calls with the same name give two codes found in one image, as b does in the notice cases
// below.
RawDecodeResult ok(const QString& name, const QString& content = u"x"_s)
{
    return {name, u"/d/"_s + name + u".png"_s, u"qrcode"_s, content, std::nullopt};
}

// Builds the row of an image without a code: type and content stay empty and the error text is
// what marks the failure. The values are positional, so they must follow the field order of
// RawDecodeResult.
RawDecodeResult failed(const QString& name)
{
    return {name, u"/d/"_s + name + u".png"_s, {}, {}, u"未识别到二维码或条码"_s};
}

QString fixture(const QString& name)
{
    return test::fixturePath(u"decode/"_s + name);
}

} // namespace

TEST(DecoderPageRules, RunNoticesCountCodesAndUnrecognisedImages)
{
    // An empty expected value means the run must end without a toast, as a cancelled one does.
    // Case 1 shows how the numbers are made: a, b and the second b are rows without an error and
    // give 3 codes, while c gives 1 unrecognised image.
    struct Case {
        DecodeRunOutcome outcome;
        std::optional<Toast> expected;
    } const cases[] = {
        /* 0 */ {{Kind::Decoded, {ok(u"a"_s)}, {}}, Toast{Toast::Tone::Success, u"解码完成"_s, u"已识别 1 个码"_s}},
        /* 1 one image with two codes, one without */
        {{Kind::Decoded, {ok(u"a"_s), ok(u"b"_s), ok(u"b"_s, u"y"_s), failed(u"c"_s)}, {}},
         Toast{Toast::Tone::Warn, u"解码完成，存在未识别图片"_s, u"已识别 3 个码，未识别 1 张图片"_s}},
        /* 2 */ {{Kind::NoImages, {}, {}}, Toast{Toast::Tone::Warn, u"没有可解码的图片"_s, u"请选择包含图片的目录"_s}},
        /* 3 */ {{Kind::Failed, {}, u"Directory does not exist"_s}, Toast{Toast::Tone::Error, u"解码失败"_s, u"Directory does not exist"_s}},
        /* 4 */ {{Kind::Cancelled, {}, {}}, std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // The second argument supplies the words for a run that found no images, here those of the
        // directory page in case 2. Case 3 shows the outcome's own error instead.
        EXPECT_EQ(decodeRunNotice(cases[i].outcome, noDirectoryImagesText()), cases[i].expected);
    }

    // The end of a run keeps its rows and clears busy and progress; the badge counts rows.
    DecodeRunState run{true, 57, {}};
    std::optional<Toast> notice;
    // The run starts as decoding at 57 so that the resets to false and 0 can be seen. All four
    // rows of case 1 move into the state, the failed one included.
    finishDecodeRun(run, notice, cases[1].outcome, noPickedImagesText());
    EXPECT_FALSE(run.decoding);
    EXPECT_EQ(run.progress, 0);
    EXPECT_EQ(run.results.size(), 4);
    // Three of the four rows have no error. Counting images instead would give three in total,
    // since both b rows share a path.
    EXPECT_EQ(decodeResultsBadge(run.results), (StatusBadge{StatusBadge::Tone::Warn, u"3/4"_s}));
    EXPECT_EQ(decodeResultsBadge({ok(u"a"_s)}), (StatusBadge{StatusBadge::Tone::Success, u"1/1"_s}));
    // No rows must read as idle, although zero failures out of zero could also pass for a full
    // success.
    EXPECT_EQ(decodeResultsBadge({}), (StatusBadge{StatusBadge::Tone::Idle, u"0/0"_s}));
}

TEST(DecoderPageRules, PagesTextsAndButtons)
{
    EXPECT_EQ(pickedFilesSummary({}), u"未选择文件"_s);
    // The backslash path must be cut down to its file name on each platform the test runs on, and
    // Qt's own path classes split at backslashes only on Windows.
    EXPECT_EQ(pickedFilesSummary({u"C:\\图片\\a.png"_s}), u"a.png"_s);
    EXPECT_EQ(pickedFilesSummary({u"/a.png"_s, u"/b.png"_s, u"/c.png"_s}), u"3 个文件"_s);

    EXPECT_EQ(pickedFilesTooltip({u"/a.png"_s, u"/b.png"_s}), u"/a.png\n/b.png"_s);
    // With a limit of 2 the third path is left out, and the closing line names the total of 3, not
    // the 1 that is hidden.
    EXPECT_EQ(pickedFilesTooltip({u"/a.png"_s, u"/b.png"_s, u"/c.png"_s}, 2), u"/a.png\n/b.png\n… 共 3 个文件"_s);

    BatchDecoderState batch;
    EXPECT_EQ(batchDirectoryText(batch), u"未选择目录"_s);
    EXPECT_FALSE(batchStartEnabled(batch));
    useDecodeDirectory(batch, u"/photos"_s);
    EXPECT_TRUE(batchStartEnabled(batch));
    EXPECT_EQ(batch.notice, (Toast{Toast::Tone::Success, u"图片目录已选择"_s, u"/photos"_s}));
    EXPECT_FALSE(batchExportEnabled(batch));
    // A run in progress that already holds a row: the row alone must not open the export, and the
    // start button stays off until decoding ends.
    batch.run = {true, 10, {ok(u"a"_s)}};
    EXPECT_EQ(batchStartText(batch), u"解码中"_s);
    EXPECT_FALSE(batchStartEnabled(batch));
    EXPECT_FALSE(batchExportEnabled(batch));
    batch.run.decoding = false;
    EXPECT_EQ(batchStartText(batch), u"开始解码"_s);
    EXPECT_TRUE(batchExportEnabled(batch));
    // A new directory empties the results of the last one.
    useDecodeDirectory(batch, u"/other"_s);
    EXPECT_TRUE(batch.run.results.isEmpty());

    FileDecoderState file;
    // Three conditions must hold together: the flag passed in, at least one picked file and no run
    // in progress. The checks below take them away one at a time.
    EXPECT_FALSE(fileDecoderShouldStart(true, file));
    file.files = {u"/a.png"_s};
    EXPECT_TRUE(fileDecoderShouldStart(true, file));
    EXPECT_FALSE(fileDecoderShouldStart(false, file));
    file.run.decoding = true;
    EXPECT_FALSE(fileDecoderShouldStart(true, file));

    EXPECT_EQ(decodeTypeBadge(std::nullopt, {}), (StatusBadge{StatusBadge::Tone::Idle, u"unknown"_s}));
    // An error outranks the type: the row still says qrcode but is shown as unrecognised.
    EXPECT_EQ(decodeTypeBadge(u"x"_s, u"qrcode"_s), (StatusBadge{StatusBadge::Tone::Error, u"未识别"_s}));
}

TEST(DecoderPageRules, RecordLinesOnePerItemNumberedWhenSeveral)
{
    QList<records::DecodeRecord> list;
    // Four rows from three images go in: two codes of one image, a failure, and a code holding
    // only spaces. Rows of the same image share a record, which is why the tiles below count three
    // records and the list shows four lines.
    records::appendDecodeRun(list,
                             {ok(u"two"_s, u"第一\n行"_s), ok(u"two"_s, u"B"_s), failed(u"none"_s),
                              {u"blank"_s, u"/d/blank.png"_s, u"qrcode"_s, u"   "_s, std::nullopt}},
                             records::DecodeSource::Directory, DecodeTarget::All,
                             QDateTime(QDate(2026, 1, 5), QTime(3, 4), Qt::UTC));
    const QList<DecodeRecordLine> lines = decodeRecordLines(list);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].itemCount, 2);
    EXPECT_EQ(lines[0].source, u"目录"_s);
    // The number appears because this record has two items, and the line break becomes a space so
    // that the label stays on one line. The content next to it keeps the break.
    EXPECT_EQ(lines[0].contentLabel, u"1. 第一 行"_s);
    EXPECT_EQ(lines[0].content, u"第一\n行"_s); // copied as found
    EXPECT_EQ(lines[1].contentLabel, u"2. B"_s);
    // The item index counts from 0 within the record, while the label counts from 1.
    EXPECT_EQ(lines[1].item, 1);
    EXPECT_TRUE(lines[1].usable);
    EXPECT_TRUE(lines[2].failed);
    EXPECT_FALSE(lines[2].usable);
    // A failed line carries its error text as the content, so usable has to be checked before the
    // content is treated as a decoded value.
    EXPECT_EQ(lines[2].content, u"未识别到二维码或条码"_s);
    EXPECT_EQ(lines[2].typeBadge.text, u"未识别"_s);
    // A single item gets no number, and its blanks are kept untrimmed.
    EXPECT_EQ(lines[3].contentLabel, u"   "_s);
    EXPECT_FALSE(lines[3].usable); // blank content: nothing to copy or generate from

    FileDecoderState file;
    file.files = {u"/a.png"_s, u"/b.png"_s};
    const FileDecoderTiles tiles = fileDecoderTiles(file, list);
    EXPECT_EQ(tiles.pickedFiles, 2);
    // The two codes and the blank one count as decoded because they carry no error; only the
    // failure is left out. The picked files come from the page state, the other two numbers from
    // the records.
    EXPECT_EQ(tiles.decodedItems, 3);
    EXPECT_EQ(tiles.records, 3);
}

TEST(DecoderPageRules, RunReadsSlicesInOrderAndAnUnreadableFileCostsOneRow)
{
    // More images than one slice, a missing file in the middle and one without a code.
    QStringList paths;
    for (int i = 0; i < decodeSliceSize + 5; ++i)
        paths.append(fixture(i == 9 ? u"nothing.png"_s : u"qr-hello.png"_s));
    // Index 20 exists only while decodeSliceSize is at least 16, as the list has five more entries
    // than one slice.
    paths[20] = fixture(u"gone.png"_s);

    QList<int> progress;
    QList<qsizetype> partialSizes;
    DecodeRunCallbacks callbacks;
    callbacks.progress = [&](int p) { progress.append(p); };
    callbacks.partial = [&](const QList<RawDecodeResult>& soFar) { partialSizes.append(soFar.size()); };
    const DecodeRunOutcome outcome = decodeImagePaths(paths, DecodeTarget::QrCode, callbacks);

    ASSERT_EQ(outcome.kind, Kind::Decoded) << outcome.error.toStdString();
    ASSERT_EQ(outcome.rows.size(), paths.size());
    // Row i can be matched with path i only because each picture here yields exactly one row: one
    // code, or one error. A fixture with two codes would shift the rows after it.
    for (int i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outcome.rows[i].path, paths[i]);
        EXPECT_EQ(outcome.rows[i].error.has_value(), i == 9 || i == 20);
    }
    // The wording follows the target: a run for QR codes does not mention barcodes, unlike the
    // runs with DecodeTarget::All below.
    EXPECT_EQ(outcome.rows[9].error, u"未识别到二维码"_s);
    EXPECT_TRUE(outcome.rows[20].error->startsWith(u"Failed to read "_s));
    // The filename is given without its extension, even for a file that could not be read.
    EXPECT_EQ(outcome.rows[20].filename, u"gone"_s);
    EXPECT_EQ(outcome.rows[0].content, u"https://example.com/hello"_s);

    // One progress step per image, ending at 100; the rows so far after images 1, 7, 13, …
    ASSERT_EQ(progress.size(), paths.size());
    EXPECT_TRUE(std::ranges::is_sorted(progress));
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(partialSizes.front(), 1);
    EXPECT_EQ(partialSizes.back(), paths.size());
    EXPECT_TRUE(std::ranges::is_sorted(partialSizes));
    // With one row per image, a partial list of n rows stands for n finished images, so the sizes
    // can be checked against the image numbers.
    for (qsizetype image = 1; image <= paths.size(); image += 6)
        EXPECT_TRUE(partialSizes.contains(image)) << image;

    // Asked to stop, a run ends before its next slice.
    int asked = 0;
    // The first two callbacks are left empty, so a run must work without them. The third is the
    // question whether to stop: it answers no the first time and yes the second, which lets
    // exactly one slice through. Its rows stay in the cancelled outcome.
    const DecodeRunOutcome stopped = decodeImagePaths(paths, DecodeTarget::QrCode, {{}, {}, [&] { return ++asked > 1; }});
    EXPECT_EQ(stopped.kind, Kind::Cancelled);
    EXPECT_EQ(stopped.rows.size(), decodeSliceSize);

    EXPECT_EQ(decodeImagePaths({}, DecodeTarget::All).kind, Kind::NoImages);
}

TEST(DecoderPageRules, DirectoryRunsFindImagesOnlyWhereAsked)
{
    QTemporaryDir dir;
    // A missing directory is an error with a message, while an existing one without pictures ends
    // as NoImages.
    EXPECT_EQ(decodeDirectory(dir.filePath(u"missing"_s), true, DecodeTarget::All).error, u"Directory does not exist"_s);
    EXPECT_EQ(decodeDirectory(dir.path(), true, DecodeTarget::All).kind, Kind::NoImages);

    // The folder must be there first, because QFile::copy does not create the directories of its
    // target.
    QDir(dir.path()).mkpath(u"sub"_s);
    // The pictures lie only in the subfolder, so the second argument decides whether they are
    // found. Copying b before a makes the sorted order below a real check.
    QFile::copy(fixture(u"qr-hello.png"_s), dir.filePath(u"sub/b.png"_s));
    QFile::copy(fixture(u"nothing.png"_s), dir.filePath(u"sub/a.png"_s));
    EXPECT_EQ(decodeDirectory(dir.path(), false, DecodeTarget::All).kind, Kind::NoImages);
    const DecodeRunOutcome outcome = decodeDirectory(dir.path(), true, DecodeTarget::All);
    ASSERT_EQ(outcome.kind, Kind::Decoded);
    ASSERT_EQ(outcome.rows.size(), 2);
    EXPECT_EQ(outcome.rows[0].filename, u"a"_s); // sorted
    EXPECT_EQ(outcome.rows[0].error, u"未识别到二维码或条码"_s);
    EXPECT_EQ(outcome.rows[1].type, u"qrcode"_s);
}

TEST(DecoderPageRules, PastedPicturesGetNamesOfTheirOwn)
{
    QTemporaryDir dir;
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The paste folder does not exist yet, so saving has to create it. Both calls use the same
    // second, which forces the second file to take the suffix -2 instead of replacing the first.
    const auto first = savePastedImage(image, dir.filePath(u"paste"_s), at);
    const auto second = savePastedImage(image, dir.filePath(u"paste"_s), at);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->endsWith(u"/剪贴板图片-20260304-050607.png"_s));
    EXPECT_TRUE(second->endsWith(u"/剪贴板图片-20260304-050607-2.png"_s));
    EXPECT_EQ(QImage(*first).size(), QSize(40, 30));
    // A null image, as from a clipboard without a picture, is refused with a message.
    EXPECT_EQ(savePastedImage(QImage(), dir.path(), at).error(), u"剪贴板中没有图片"_s);
}

TEST(DecoderPageRules, ExportFailuresAreTold)
{
    QTemporaryDir dir;
    // Puts a plain file where the export path below needs a folder, which makes the write fail.
    QFile::copy(fixture(u"qr-hello.png"_s), dir.filePath(u"file"_s));
    // A path under a plain file cannot be written.
    const Toast toast = exportDecodeResults(dir.filePath(u"file/out.xlsx"_s), {ok(u"a"_s)});
    EXPECT_EQ(toast.tone, Toast::Tone::Error);
    EXPECT_EQ(toast.title, u"导出失败"_s);
    EXPECT_FALSE(toast.text.isEmpty());
    const Toast done = exportDecodeResults(dir.filePath(u"out.xlsx"_s), {ok(u"a"_s)});
    EXPECT_EQ(done, (Toast{Toast::Tone::Success, u"解码结果已导出"_s, dir.filePath(u"out.xlsx"_s)}));
}
