/*
 * Checks the batch page's rules as free functions over a plain BatchGeneratorState and the
 * generator settings, with no window involved. A workbook goes through beginWorkbookRead and
 * finishWorkbookRead, a run through beginBatchRun, showBatchRunProgress and finishBatchRun. These
 * steps edit the state in place, and the texts, controls and preview row are computed from it
 * afterwards. While a read or run goes on the badge tells its progress; when it ends the badge
 * goes back to the row count and the outcome goes to the notice.
 */
#include "app/BatchPageRules.h"

#include "batch/BatchOutcome.h"
#include "batch/BatchRows.h"
#include "workbook/ProgramWorkbooks.h"
#include "workbook/WorkbookWriter.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;
using batch::BatchRow;
using Tone = StatusBadge::Tone;

namespace {

// Source rows count from 1 as in a sheet, so the row at index i has source row i + 1 and id
// item-(i + 1).
QList<BatchRow> numberedRows(int count)
{
    QList<BatchRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({i, u"item-%1"_s.arg(i), u"content %1"_s.arg(i)});
    return rows;
}

// The rows are extracted with the header kept, whatever skipHeader says; the flag is only passed
// along. The header row is therefore still at hand when the box is changed later.
ImportedWorkbook imported(QList<QStringList> sheetRows, bool skipHeader, QString name = u"data.xlsx"_s)
{
    return importedWorkbook(std::move(name), int(sheetRows.size()), batch::extractBatchRows(sheetRows, false), skipHeader);
}

// Sheet row 1 is the header and rows 2 to 4 are the samples, so four rows come out with the header
// and three without.
const QList<QStringList> templateRows{{u"编号"_s, u"二维码内容"_s},
                                      {u"sample-001"_s, u"https://example.com"_s},
                                      {u"sample-002"_s, u"文本内容示例"_s},
                                      {u"sample-003"_s, u"CODE128-123456"_s}};

} // namespace

TEST(BatchPageTexts, TilesValueBoxesAndCounts)
{
    BatchGeneratorState state;
    config::GeneratorConfig config;
    config.selectedSymbologyId = u"ean13"_s;

    BatchTileTexts tiles = batchTileTexts(state, config);
    EXPECT_EQ(tiles.rowCount, u"0"_s);
    EXPECT_EQ(tiles.symbology, u"EAN-13"_s);
    EXPECT_EQ(tiles.outputDir, u"未选择"_s);
    EXPECT_EQ(dataSourceText(state), u"A 列编号 / B 列内容"_s);
    EXPECT_EQ(outputDirText(config), u"未选择目录"_s);
    // Position and total of the previewed row: 0 / 0 with no rows, and 1 / 500 with 500 rows and
    // no selection, since the first row is then shown.
    EXPECT_EQ(previewCountText(state), u"0 / 0"_s);

    state.rows = numberedRows(500);
    state.workbookName = u"商品.xlsx"_s;
    config.outputDir = u"/out"_s;
    config.selectedSymbologyId = u"no-such-type"_s; // shows as QR Code
    tiles = batchTileTexts(state, config);
    EXPECT_EQ(tiles.rowCount, u"500"_s);
    EXPECT_EQ(tiles.symbology, u"QR Code"_s);
    EXPECT_EQ(tiles.outputDir, u"已选择"_s);
    EXPECT_EQ(dataSourceText(state), u"商品.xlsx"_s);
    EXPECT_EQ(outputDirText(config), u"/out"_s);
    EXPECT_EQ(previewCountText(state), u"1 / 500"_s);
    EXPECT_EQ(failureSummaryText(7), u"共 7 条失败记录"_s);
}

TEST(BatchPageControls, BusyBlocksEveryActionAndStartNeedsRowsADirectoryAndTheView)
{
    config::GeneratorConfig withDir;
    withDir.outputDir = u"/out"_s;
    BatchGeneratorState loaded;
    loaded.rows = numberedRows(2);

    // One row of the table: change alters a copy of the loaded state, hasDir and shown are the
    // other inputs, start and idleButtons the expected results. idleButtons stands for the
    // controls that need nothing but an idle page.
    struct Case {
        const char* name;
        std::function<void(BatchGeneratorState&)> change;
        bool hasDir;
        bool shown;
        bool start;
        bool idleButtons;
    };
    const Case cases[] = {
        /* 1 */ {"ready", {}, true, true, true, true},
        /* 2 */ {"no directory", {}, false, true, false, true},
        /* 3 */ {"no rows", [](BatchGeneratorState& s) { s.rows.clear(); }, true, true, false, true},
        /* 4 */ {"another view shown", {}, true, false, false, true},
        /* 5 */ {"reading", [](BatchGeneratorState& s) { s.reading = true; }, true, true, false, false},
        /* 6 */ {"running", [](BatchGeneratorState& s) { s.running = true; }, true, true, false, false},
    };
    for (const Case& c : cases) {
        BatchGeneratorState state = loaded;
        // An empty std::function throws when called, so the cases without a change skip it.
        if (c.change)
            c.change(state);
        const BatchControls controls = batchControls(state, c.hasDir ? withDir : config::GeneratorConfig{}, c.shown);
        EXPECT_EQ(controls.start, c.start) << c.name;
        EXPECT_EQ(controls.chooseWorkbook, c.idleButtons) << c.name;
        EXPECT_EQ(controls.saveTemplate, c.idleButtons) << c.name;
        EXPECT_EQ(controls.chooseOutputDir, c.idleButtons) << c.name;
        EXPECT_EQ(controls.skipHeader, c.idleButtons) << c.name;
        // Opening needs a directory on top of an idle page: in case 2 it is off while the other
        // idle buttons stay on.
        EXPECT_EQ(controls.openOutputDir, c.idleButtons && c.hasDir) << c.name;
        EXPECT_FALSE(controls.exportFailures) << c.name;
    }
    loaded.failures = {{3, u"c"_s, u"x"_s, u"bad"_s}};
    EXPECT_TRUE(batchControls(loaded, withDir, true).exportFailures);
}

TEST(BatchPageTable, ListsAtMost160RowsWithTheChecksOfTheSymbology)
{
    QList<BatchRow> rows = numberedRows(500);
    // Index 1 is sheet row 2. Thirteen digits with the right check digit: the first twelve give a
    // weighted sum of 83, and 7 makes it 90.
    rows[1].content = u"5901234123457"_s;
    const QList<BatchTableRow> table = batchTableRows(rows, render::findSymbology(u"ean13"));
    ASSERT_EQ(table.size(), 160);
    EXPECT_EQ(table.back().row.sourceRow, 160);
    EXPECT_EQ(table[0].check, (render::ContentCheck{render::ContentCheck::Tone::Warn, u"需 12/13 位数字"_s}));
    EXPECT_EQ(table[1].check, (render::ContentCheck{render::ContentCheck::Tone::Ok, u"可生成"_s}));
    EXPECT_EQ(batchTableRows(numberedRows(3), render::findSymbology(u"qrcode")).size(), 3);
}

TEST(BatchPagePreviewRow, TheSelectedKeyOrTheFirstRow)
{
    const QList<BatchRow> rows = numberedRows(5);
    EXPECT_EQ(previewRowIndex({}, std::nullopt), std::nullopt);
    // A key cannot select anything while there are no rows; only with rows loaded does an
    // unmatched key fall back to index 0.
    EXPECT_EQ(previewRowIndex({}, batch::rowKey(rows[2])), std::nullopt);
    EXPECT_EQ(previewRowIndex(rows, std::nullopt), 0);
    EXPECT_EQ(previewRowIndex(rows, batch::rowKey(rows[3])), 3);
    // The same id and content from another row number is another row.
    EXPECT_EQ(previewRowIndex(rows, u"9|item-4|content 4"_s), 0);
}

TEST(BatchPageDrops, TheFirstWorkbookAmongTheDroppedPaths)
{
    QTemporaryDir dir;
    const QString book = dir.filePath(u"b.XLSX"_s);
    test::writeFileBytes(book, "x");
    const QString picture = dir.filePath(u"a.png"_s);
    test::writeFileBytes(picture, "x");
    // The picture comes first in the list, so the workbook is picked by its suffix, in capitals
    // here, and not by position.
    EXPECT_EQ(droppedWorkbookPath({picture, book}), book);
    EXPECT_EQ(droppedWorkbookPath({picture}), picture); // its reading tells what is wrong
    EXPECT_EQ(droppedWorkbookPath({}), QString());
}

TEST(BatchPageImport, ASuccessfulReadReplacesTheRowsAndClearsTheLastRun)
{
    BatchGeneratorState state;
    state.rows = numberedRows(3);
    state.failures = {{2, u"item-2"_s, u"x"_s, u"bad"_s}};
    state.progress = 40;
    // Names a row that is not among the three loaded now but in the template to be read: source
    // row 2, the first sample.
    state.selectedKey = u"2|sample-001|https://example.com"_s;

    beginWorkbookRead(state);
    EXPECT_TRUE(batchBusy(state));
    EXPECT_EQ(state.badge, (StatusBadge{Tone::Busy, u"读取中"_s}));

    finishWorkbookRead(state, imported(templateRows, true, u"模板.xlsx"_s), true);
    EXPECT_FALSE(state.reading);
    EXPECT_EQ(state.workbookName, u"模板.xlsx"_s);
    EXPECT_EQ(state.sheetRowCount, 4);
    ASSERT_EQ(state.rows.size(), 3);
    EXPECT_EQ(state.rows[0].sourceRow, 2);
    EXPECT_TRUE(state.failures.isEmpty());
    EXPECT_EQ(state.progress, 0);
    EXPECT_EQ(state.notice, (Toast{Toast::Tone::Success, u"已读取 Excel"_s, u"识别到 3 行有效数据"_s}));
    EXPECT_EQ(state.badge, (StatusBadge{Tone::Success, u"3 行"_s}));
    // The selection survives and finds its row in the new data.
    EXPECT_EQ(previewRowIndex(state.rows, state.selectedKey), 0);
}

TEST(BatchPageImport, AFailedReadKeepsTheRowsLoadedBefore)
{
    BatchGeneratorState state;
    finishWorkbookRead(state, imported(templateRows, false), false);
    const QList<BatchRow> before = state.rows;

    beginWorkbookRead(state);
    finishWorkbookRead(state, fail(u"文件不是 Excel 工作簿（.xlsx 或 .xls）"_s), false);
    EXPECT_FALSE(state.reading);
    EXPECT_EQ(state.rows, before);
    EXPECT_EQ(state.workbookName, u"data.xlsx"_s);
    EXPECT_EQ(state.notice, (Toast{Toast::Tone::Error, u"读取失败"_s, u"文件不是 Excel 工作簿（.xlsx 或 .xls）"_s}));
    // The failed read shows only in the notice; the badge tells the four rows still loaded.
    EXPECT_EQ(state.badge, (StatusBadge{Tone::Success, u"4 行"_s}));

    // Nothing loaded before: still nothing, badge back to idle.
    BatchGeneratorState empty;
    beginWorkbookRead(empty);
    finishWorkbookRead(empty, fail(u"工作簿已损坏，无法读取（xl/workbook.xml）"_s), false);
    EXPECT_EQ(empty.badge, (StatusBadge{Tone::Idle, u"待导入"_s}));
}

TEST(BatchPageImport, TheHeaderBoxDerivesTheRowsAgainWithoutReading)
{
    BatchGeneratorState state;
    finishWorkbookRead(state, imported(templateRows, false), false);
    ASSERT_EQ(state.rows.size(), 4);
    EXPECT_EQ(state.rows[0].id, u"编号"_s);

    EXPECT_TRUE(applySkipHeader(state, true));
    ASSERT_EQ(state.rows.size(), 3);
    EXPECT_EQ(state.rows[0].sourceRow, 2);
    EXPECT_EQ(state.rows[2].sourceRow, 4);
    EXPECT_EQ(state.badge, (StatusBadge{Tone::Success, u"3 行"_s}));
    EXPECT_FALSE(applySkipHeader(state, true)); // no change, nothing derived

    // The box ticked while the file was read with it off: the rows follow the box.
    BatchGeneratorState reading;
    beginWorkbookRead(reading);
    // The last argument is the box at the moment the read ends, and it wins over the value the
    // read was started with.
    finishWorkbookRead(reading, imported(templateRows, false), true);
    EXPECT_EQ(reading.rows.size(), 3);
    EXPECT_TRUE(reading.rowsSkipHeader);
    EXPECT_EQ(reading.notice->text, u"识别到 3 行有效数据"_s);

    // Unticked again, sheet row 1 rejoins the front, also for a workbook read with the box ticked.
    EXPECT_TRUE(applySkipHeader(reading, false));
    ASSERT_EQ(reading.rows.size(), 4);
    EXPECT_EQ(reading.rows[0].id, u"编号"_s);
    BatchGeneratorState ticked;
    finishWorkbookRead(ticked, imported(templateRows, true), true);
    ASSERT_EQ(ticked.rows.size(), 3);
    EXPECT_TRUE(applySkipHeader(ticked, false));
    EXPECT_EQ(ticked.rows, batch::extractBatchRows(templateRows, false));

    // While a run goes on the badge keeps telling the run.
    state.running = true;
    state.badge = {Tone::Busy, u"1/3"_s};
    // The box was on, so this is a real change and not the early return for an equal value; still
    // the badge stays with the run.
    applySkipHeader(state, false);
    EXPECT_EQ(state.badge, (StatusBadge{Tone::Busy, u"1/3"_s}));
}

TEST(BatchPageRun, ProgressBadgeAndTheNoticeOfEachEnding)
{
    BatchGeneratorState state;
    state.rows = numberedRows(7);
    state.failures = {{1, u"old"_s, u"x"_s, u"old"_s}};
    state.notice = Toast{Toast::Tone::Success, u"已读取 Excel"_s, u"识别到 7 行有效数据"_s};

    beginBatchRun(state);
    EXPECT_TRUE(state.running);
    EXPECT_FALSE(state.notice);
    EXPECT_TRUE(state.failures.isEmpty());
    EXPECT_EQ(state.badge, (StatusBadge{Tone::Busy, u"生成中"_s}));

    showBatchRunProgress(state, 3, 7);
    // 3 of 7 is 42.86 percent, rounded to 43; 1 of 8 below is 12.5 and rounds up to 13, so cutting
    // off the fraction would fail both.
    EXPECT_EQ(state.progress, 43);
    EXPECT_EQ(state.badge, (StatusBadge{Tone::Busy, u"3/7"_s}));
    showBatchRunProgress(state, 1, 8);
    EXPECT_EQ(state.progress, 13);

    const QList<batch::BatchFailure> failures{{4, u"item-4"_s, u"content 4"_s, u"too long"_s}};
    // Six files and one failure make up the seven rows. With a failure the notice is a warning
    // that names both counts.
    finishBatchRun(state, batch::finishedBatchOutcome(6, failures));
    EXPECT_FALSE(state.running);
    EXPECT_EQ(state.progress, 0);
    EXPECT_EQ(state.failures, failures);
    EXPECT_EQ(state.notice, (Toast{Toast::Tone::Warn, u"生成完成，存在失败项"_s, u"已生成 6 个 PNG，失败 1 条，可导出失败明细"_s}));
    EXPECT_EQ(state.badge, (StatusBadge{Tone::Success, u"7 行"_s}));

    beginBatchRun(state);
    finishBatchRun(state, batch::stoppedBatchOutcome(40, u"Disk full"_s));
    EXPECT_TRUE(state.failures.isEmpty());
    EXPECT_EQ(state.notice, (Toast{Toast::Tone::Error, u"生成失败"_s, u"Disk full"_s}));
    EXPECT_EQ(state.badge, (StatusBadge{Tone::Success, u"7 行"_s}));
}

TEST(BatchPageFiles, ReadingTellsWhatIsWrongAndWritingGoesThroughTheHost)
{
    QTemporaryDir dir;
    // 1 a folder, 2 a foreign file, 3 a missing file
    EXPECT_EQ(readBatchWorkbook(dir.path(), false).error(), u"无法读取文件：%1（不是文件）"_s.arg(QDir(dir.path()).dirName()));
    // The suffix promises a workbook but the content is plain text: the file is judged by what is
    // in it.
    const QString text = dir.filePath(u"notes.xlsx"_s);
    test::writeFileBytes(text, "just text");
    EXPECT_EQ(readBatchWorkbook(text, false).error(), u"文件不是 Excel 工作簿（.xlsx 或 .xls）"_s);
    EXPECT_FALSE(readBatchWorkbook(dir.filePath(u"missing.xlsx"_s), false).has_value());

    // The template written by the page reads back as its four rows.
    const QString templatePath = dir.filePath(u"sub/模板.xlsx"_s);
    // The folder sub does not exist yet, so saving has to create it.
    ASSERT_TRUE(saveBatchTemplate(templatePath).has_value());
    const Result<ImportedWorkbook> read = readBatchWorkbook(templatePath, false);
    ASSERT_TRUE(read.has_value()) << read.error().toStdString();
    EXPECT_EQ(read->fileName, u"模板.xlsx"_s);
    ASSERT_EQ(read->rows.size(), 4);
    EXPECT_EQ(read->rows[0], (BatchRow{1, u"编号"_s, u"二维码内容"_s}));

    // A directory in the way of the file: the system's message comes back.
    QDir(dir.path()).mkpath(u"taken.xlsx"_s);
    // mkpath has made a folder with the file's name, so the write cannot succeed. The message
    // comes from the system and differs between platforms, so only its presence is checked.
    const Status blocked = exportBatchFailures(dir.filePath(u"taken.xlsx"_s), {{2, u"a"_s, u"b"_s, u"c"_s}}, u"QR Code"_s);
    ASSERT_FALSE(blocked.has_value());
    EXPECT_FALSE(blocked.error().isEmpty());
}
