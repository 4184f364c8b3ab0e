/*
 * Runs batches of rows through BatchRun and checks what reaches the save step, what progress is
 * reported and what the outcome says. Rows go through a render function, optionally a read-back
 * check, and then in groups to a save function; tests swap in their own render or save step before
 * calling run(). RecordingSave stands in for the disk where only calls and counts matter, while
 * other tests write to temporary folders and list the files. Render functions may run on several
 * threads, so any state they share has to be thread-safe.
 */
#include "batch/BatchRun.h"

#include "host/SaveCommands.h"
#include "render/CodeImage.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

// Readable failure messages for Qt texts.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

using namespace mazhou;
using namespace mazhou::batch;
using namespace Qt::StringLiterals;

namespace {

// Content that QR Code can't hold: the real renderer refuses it.
const QString tooLong(3000, u'x');

// Source rows start at 2, as if a header were row 1, so index 44 yields sourceRow 46 and id
// row-044. An index in failingIndexes gets the oversized content instead of a URL.
QList<BatchRow> urlRows(int count, const QList<int>& failingIndexes = {})
{
    QList<BatchRow> rows;
    for (int i = 0; i < count; ++i) {
        const QString content = failingIndexes.contains(i) ? tooLong : u"https://example.com/item/%1"_s.arg(i);
        rows.append({i + 2, u"row-%1"_s.arg(i, 3, 10, QChar(u'0')), content});
    }
    return rows;
}

/// A save step that records each call and reports everything written (or `shortBy` fewer).
struct RecordingSave {
    QList<qsizetype> callSizes;
    QStringList filenames;
    qsizetype shortBy = 0;
    int failOnCall = -1; // 0-based call that fails with "Disk full"

    // The returned function keeps a pointer to this object, so the RecordingSave must outlive the
    // run and must not be moved; failOnCall and shortBy are read at call time.
    SaveFunction function()
    {
        return [this](const QString&, const QList<host::ImagePayload>& images) -> Result<host::SaveResult> {
            // Tested before the append, the list's size is the zero-based number of the current
            // call. A failing call is still recorded by size, but its filenames are not.
            if (callSizes.size() == failOnCall) {
                callSizes.append(images.size());
                return fail(u"Disk full"_s);
            }
            callSizes.append(images.size());
            for (const host::ImagePayload& image : images) {
                filenames.append(image.filename);
                EXPECT_TRUE(image.bytes.startsWith("\x89PNG")) << image.filename.toStdString();
            }
            return host::SaveResult{std::max<qsizetype>(0, images.size() - shortBy), {}};
        };
    }
};

BatchRun qrRun(const QList<BatchRow>& rows, int jobs = 2)
{
    BatchRun run(rows, render::findSymbology(u"qrcode"), config::defaultGeneratorConfig(), u"/unused"_s);
    run.setJobs(jobs);
    return run;
}

QStringList idsOf(const QList<BatchRow>& rows)
{
    QStringList ids;
    for (const BatchRow& row : rows)
        ids.append(row.id);
    return ids;
}

} // namespace

TEST(BatchRun, HandsImagesOverInGroupsOfFortyInInputOrder)
{
    struct Case {
        int rows;
        QList<int> failing;
        QList<qsizetype> calls;
        BatchOutcome::Tone tone;
        QString title;
        QString text;
    };
    // A row that fails adds no image: 45 rows with index 44 failing give calls of 40 and 4, and
    // index 0 failing out of 3 gives one call of 2.
    const std::vector<Case> cases{
        /*0*/ {40, {}, {40}, BatchOutcome::Tone::Success, u"生成完成"_s, u"已生成 40 个 PNG"_s},
        /*1*/ {41, {}, {40, 1}, BatchOutcome::Tone::Success, u"生成完成"_s, u"已生成 41 个 PNG"_s},
        /*2*/ {45, {44}, {40, 4}, BatchOutcome::Tone::Warn, u"生成完成，存在失败项"_s, u"已生成 44 个 PNG，失败 1 条，可导出失败明细"_s},
        /*3*/ {3, {0}, {2}, BatchOutcome::Tone::Warn, u"生成完成，存在失败项"_s, u"已生成 2 个 PNG，失败 1 条，可导出失败明细"_s},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        const QList<BatchRow> rows = urlRows(cases[c].rows, cases[c].failing);
        RecordingSave save;
        BatchRun run = qrRun(rows);
        run.setSaveFunction(save.function());
        const BatchOutcome outcome = run.run();

        EXPECT_EQ(save.callSizes, cases[c].calls) << "case " << c;
        EXPECT_EQ(outcome.tone, cases[c].tone) << "case " << c;
        EXPECT_EQ(outcome.title, cases[c].title) << "case " << c;
        EXPECT_EQ(outcome.text, cases[c].text) << "case " << c;
        // The filename handed to the save step is the bare id without an extension, so the ids
        // less the failed rows are the expected names, in input order.
        QStringList expectedNames = idsOf(rows);
        for (int failing : cases[c].failing)
            expectedNames.removeOne(rows[failing].id);
        EXPECT_EQ(save.filenames, expectedNames) << "case " << c;
        ASSERT_EQ(outcome.failures.size(), cases[c].failing.size()) << "case " << c;
        for (qsizetype f = 0; f < outcome.failures.size(); ++f) {
            // The f-th failure is paired with the f-th failing index, so each case must list its
            // indexes in ascending order.
            const BatchRow& row = rows[cases[c].failing[f]];
            // 3000 ASCII letters take 3000 bytes in UTF-8, above the 2331 that the message gives
            // as the limit at level M.
            EXPECT_EQ(outcome.failures[f], (BatchFailure{row.sourceRow, row.id, row.content,
                                                         u"内容过长：QR Code 最多 2331 字节，此行 3000 字节（纠错等级 M，一个汉字占 3 字节）；请缩短内容，或调低纠错等级。"_s}));
        }
    }
}

TEST(BatchRun, NothingSavedTellsTheFirstThreeFailures)
{
    const QString reason = u"内容过长：QR Code 最多 2331 字节，此行 3000 字节（纠错等级 M，一个汉字占 3 字节）；请缩短内容，或调低纠错等级。"_s;
    {
        RecordingSave save;
        BatchRun run = qrRun({{2, u"only"_s, tooLong}});
        run.setSaveFunction(save.function());
        const BatchOutcome outcome = run.run();
        // With no image to hand over, the save step isn't called at all, not even with an empty
        // list.
        EXPECT_TRUE(save.callSizes.isEmpty());
        EXPECT_TRUE(outcome.failed());
        EXPECT_EQ(outcome.title, u"生成失败"_s);
        EXPECT_EQ(outcome.text, u"only: "_s + reason);
        EXPECT_EQ(outcome.failures.size(), 1);
    }
    {
        RecordingSave save;
        BatchRun run = qrRun(urlRows(5, {0, 1, 2, 3, 4}));
        run.setSaveFunction(save.function());
        const BatchOutcome outcome = run.run();
        EXPECT_TRUE(save.callSizes.isEmpty());
        // QString::arg puts the reason in at all three %1 places. The text stops after three rows,
        // while the failure list keeps all five.
        EXPECT_EQ(outcome.text, u"row-000: %1；row-001: %1；row-002: %1"_s.arg(reason));
        EXPECT_EQ(outcome.failures.size(), 5);
    }
}

TEST(BatchRun, ReportsProgressAfterEveryRow)
{
    // Percentages are rounded to the nearest whole number with halves going up: 2 of 7 is 28.57
    // and shows 29, 1 of 8 is 12.5 and shows 13.
    for (const auto& [count, expected] : std::vector<std::pair<int, QList<int>>>{
             {7, {14, 29, 43, 57, 71, 86, 100}},
             {8, {13, 25, 38, 50, 63, 75, 88, 100}}}) {
        QList<int> seen;
        QList<qsizetype> done;
        RecordingSave save;
        BatchRun run = qrRun(urlRows(count));
        run.setSaveFunction(save.function());
        run.run([&](int percent, qsizetype rowsDone, qsizetype total) {
            seen.append(percent);
            done.append(rowsDone);
            EXPECT_EQ(total, count);
        });
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(done.last(), count);
    }
}

TEST(BatchRun, SaveErrorEndsTheRunAtOnce)
{
    // Incremented inside the render function, which worker threads may call at the same time,
    // hence atomic.
    std::atomic<int> rendered{0};
    RecordingSave save;
    save.failOnCall = 1;
    BatchRun run = qrRun(urlRows(200), 2);
    run.setSaveFunction(save.function());
    run.setRenderFunction([&](const BatchRow& row, const render::SymbologyDef& symbology, const config::GeneratorConfig& config) {
        ++rendered;
        return render::renderCodeImage(row, symbology, config);
    });
    const BatchOutcome outcome = run.run();

    EXPECT_EQ(save.callSizes, (QList<qsizetype>{40, 40}));
    EXPECT_TRUE(outcome.failed());
    EXPECT_EQ(outcome.title, u"生成失败"_s);
    EXPECT_EQ(outcome.text, u"Disk full"_s);
    // A save error belongs to the whole run, so no row is listed as failed, and the 40 images
    // saved earlier still count.
    EXPECT_TRUE(outcome.failures.isEmpty());
    EXPECT_EQ(outcome.saved, 40);
    // Renders run at most a group and four rows per thread ahead of the failed group.
    EXPECT_LE(rendered.load(), 80 + BatchRun::groupSize + 2 * 4) << "rows after the error were rendered";
}

TEST(BatchRun, ReportsTheHostsCountAndWritesRealFiles)
{
    {
        RecordingSave save;
        save.shortBy = 1;
        BatchRun run = qrRun(urlRows(41));
        run.setSaveFunction(save.function());
        // Groups of 40 and 1 report 39 and 0 saved, and the text gives their sum rather than the
        // number of images handed over.
        EXPECT_EQ(run.run().text, u"已生成 39 个 PNG"_s);
    }

    // Through the real save command, with a repeated id: both are written, and they read back.
    QTemporaryDir dir;
    const QList<BatchRow> rows{{2, u"same"_s, u"第一行 content"_s}, {3, u"same"_s, u"https://example.com/2"_s}};
    // No save function is set here, so run() uses its own and writes to the folder.
    BatchRun run(rows, render::findSymbology(u"qrcode"), config::defaultGeneratorConfig(), dir.path());
    const BatchOutcome outcome = run.run();
    EXPECT_EQ(outcome.text, u"已生成 2 个 PNG"_s);
    const QStringList expectedFiles{u"same.png"_s, u"same_2.png"_s};
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expectedFiles);
    for (int i = 0; i < 2; ++i) {
        QImage image(dir.filePath(expectedFiles[i]));
        ASSERT_FALSE(image.isNull());
        image = image.convertToFormat(QImage::Format_Grayscale8);
        // The Lum format expects one byte per pixel. QImage may pad its lines, so the row stride
        // is passed along, and the view only points into the image, which has to stay alive while
        // it's read.
        const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum, int(image.bytesPerLine()));
        const ZXing::Barcode result = ZXing::ReadBarcode(view, ZXing::ReaderOptions().setTextMode(ZXing::TextMode::Plain));
        ASSERT_TRUE(result.isValid()) << expectedFiles[i].toStdString();
        EXPECT_EQ(QString::fromStdString(result.text()), rows[i].content);
    }
}

TEST(BatchRun, RepeatedIdsAreNumberedAcrossGroupsAndNothingIsReplaced)
{
    // 100 rows of the id "same": three groups of 40, 40 and 20. Every group used to number
    // its names afresh and replace the files of the one before (40 files, "已生成 100 个 PNG").
    QTemporaryDir dir;
    QList<BatchRow> rows;
    for (int i = 0; i < 100; ++i)
        rows.append({i + 2, u"same"_s, u"https://example.com/%1"_s.arg(i)});
    BatchRun run(rows, render::findSymbology(u"qrcode"), config::defaultGeneratorConfig(), dir.path());
    // The stub skips real drawing and puts the row's content in the bytes, so a file shows which
    // row it came from. It works only because verification is off.
    run.setRenderFunction([](const BatchRow& row, const render::SymbologyDef&, const config::GeneratorConfig&) {
        return Result<QByteArray>(QByteArray("\x89PNG-") + row.content.toUtf8());
    });
    const BatchOutcome outcome = run.run();
    EXPECT_EQ(outcome.text, u"已生成 100 个 PNG"_s);
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 100);
    EXPECT_TRUE(files.contains(u"same.png"_s));
    // Index 40 opens the second group and must carry on the count as same_41; index 99 becomes
    // same_100 with content 99.
    EXPECT_TRUE(files.contains(u"same_41.png"_s));
    EXPECT_TRUE(files.contains(u"same_100.png"_s));
    QFile last(dir.filePath(u"same_100.png"_s));
    ASSERT_TRUE(last.open(QIODevice::ReadOnly));
    EXPECT_EQ(last.readAll(), QByteArray("\x89PNG-https://example.com/99"));
}

TEST(BatchRun, ImagesThatDoNotReadBackAreFailuresNotFiles)
{
    QTemporaryDir dir;
    const QList<BatchRow> rows = urlRows(4);
    BatchRun run(rows, render::findSymbology(u"qrcode"), config::defaultGeneratorConfig(), dir.path());
    run.setVerify(true);
    // Row 2 draws a code that looks right but holds another text.
    run.setRenderFunction([](const BatchRow& row, const render::SymbologyDef& symbology, const config::GeneratorConfig& config) {
        // The change is made on a copy: the read-back compares with the run's own row, so
        // item/other doesn't match item/2.
        BatchRow drawn = row;
        if (row.id == u"row-002"_s)
            drawn.content = u"https://example.com/item/other"_s;
        return render::renderCodeImage(drawn, symbology, config);
    });
    const BatchOutcome outcome = run.run();
    ASSERT_EQ(outcome.failures.size(), 1);
    EXPECT_EQ(outcome.failures[0].id, u"row-002"_s);
    EXPECT_EQ(outcome.failures[0].reason, u"校验失败：识别结果 “https://example.com/item/other” 与内容不符"_s);
    EXPECT_EQ(outcome.tone, BatchOutcome::Tone::Warn);
    EXPECT_EQ(outcome.text, u"已生成 3 个 PNG（已校验 3 个），失败 1 条，可导出失败明细"_s);
    EXPECT_EQ(outcome.verified, 3);
    // The check comes before saving, so the failed row leaves a gap in the names.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{u"row-000.png"_s, u"row-001.png"_s, u"row-003.png"_s}));

    // A foreground lighter than its background reads nowhere: every row fails, nothing is written.
    QTemporaryDir lightDir;
    config::GeneratorConfig light = config::defaultGeneratorConfig();
    light.foregroundColor = u"#FFFFFF"_s;
    light.backgroundColor = u"#1E293B"_s;
    light.qrLightColor = u"#1E293B"_s;
    BatchRun lightRun(urlRows(2), render::findSymbology(u"qrcode"), light, lightDir.path());
    lightRun.setVerify(true);
    const BatchOutcome unreadable = lightRun.run();
    EXPECT_TRUE(unreadable.failed());
    EXPECT_EQ(unreadable.text, u"row-000: 校验失败：无法识别；row-001: 校验失败：无法识别"_s);
    EXPECT_TRUE(QDir(lightDir.path()).entryList(QDir::Files).isEmpty());

    // Without verification the same run writes both and says nothing about reading back.
    QTemporaryDir plainDir;
    BatchRun plain(urlRows(2), render::findSymbology(u"qrcode"), light, plainDir.path());
    EXPECT_EQ(plain.run().text, u"已生成 2 个 PNG"_s);
}

TEST(BatchRun, SymbologiesTheReaderDoesNotKnowSaySoInTheOutcome)
{
    QTemporaryDir dir;
    BatchRun run({{2, u"a"_s, u"1234567"_s}}, render::findSymbology(u"msi"), config::defaultGeneratorConfig(), dir.path());
    run.setVerify(true);
    const BatchOutcome outcome = run.run();
    // A symbology that can't be read back isn't a failure: the file is written, verified stays 0
    // and the text says the check wasn't possible.
    EXPECT_EQ(outcome.text, u"已生成 1 个 PNG（此码制无法回读校验）"_s);
    EXPECT_EQ(outcome.verified, 0);
}
