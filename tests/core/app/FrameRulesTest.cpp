/*
 * Pins the rules that turn the state of the views into what the frame shows or permits: status
 * badges, the clear button, the routing of dragged files and the ids of the views. The tests fill
 * a plain ViewStates, call a free function and compare the answer, so no window is needed. That
 * state is shared by several rules: statusBadgeFor reads it, clearButtonEnabled looks in it for
 * running work and clearViewData changes it in place. The clearing test joins them by asking for
 * the badges again after the views are emptied. Loops over allViews bring a newly listed view
 * under the same checks.
 */
#include "app/DropRouting.h"
#include "app/FrameRules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou::app;
using Tone = StatusBadge::Tone;
using mazhou::decode::RawDecodeResult;

namespace {

// A decoded row: the empty error makes it count as good in the badges, whatever the content is.
RawDecodeResult goodRow(const QString& content)
{
    return {u"a"_s, u"/x/a.png"_s, u"qrcode"_s, content, std::nullopt};
}

// A failed row, known by its error text. Type and content are empty as they would be for a picture
// without a code.
RawDecodeResult failedRow()
{
    return {u"b"_s, u"/x/b.png"_s, QString(), QString(), u"未识别到内容"_s};
}

// A finished picture has an output name and size and leaves the error unset, which is what the
// badge counts as done.
mazhou::tools::ImageToolResult imageDone()
{
    mazhou::tools::ImageToolResult result;
    result.path = u"/a.png"_s;
    result.outputName = u"a.webp"_s;
    result.outputBytes = 10;
    return result;
}

// Only the path and the error are set; the error is what keeps this result out of the done count.
mazhou::tools::ImageToolResult imageFailed()
{
    mazhou::tools::ImageToolResult result;
    result.path = u"/b.png"_s;
    result.error = u"图片加载失败"_s;
    return result;
}

// The false in fifth place marks the rename as not done and the text after it gives the reason as
// a code. The values are positional and must follow the field order of RenameResult.
mazhou::host::RenameResult renameFailed()
{
    return {u"/a"_s, u"a"_s, u"b"_s, u"/b"_s, false, u"TARGET_EXISTS"_s};
}

// One row of the badge table. The arrange function changes a default ViewStates, so a row spells
// out only the fields its rule depends on, and the name is printed when the row fails.
struct BadgeCase {
    const char* name;
    ViewId view;
    std::function<void(ViewStates&)> arrange;
    StatusBadge expected;
};

} // namespace

TEST(StatusBadgeRules, FirstMatchingRulePerView)
{
    // Rows that set two conditions at once pin the order of the rules. For the single generator,
    // decoding to fill comes before rendering, then an error, then an image. A busy file decoder
    // shows 37% although a finished row is already there. The batch decoder row fills both runs
    // with different results, so reading the wrong one would give 1/1 instead of 0/1.
    const BadgeCase cases[] = {
        // 1–6: home and the single generator, in rule order
        {"home", ViewId::Home, [](ViewStates&) {}, {Tone::Idle, u"首页"_s}},
        {"single idle", ViewId::SingleGenerator, [](ViewStates&) {}, {Tone::Idle, u"待生成"_s}},
        {"single decode-to-fill wins", ViewId::SingleGenerator,
         [](ViewStates& s) { s.singleGenerator.decodingToFill = true; s.singleGenerator.rendering = true; },
         {Tone::Busy, u"解码中"_s}},
        {"single rendering beats an old error", ViewId::SingleGenerator,
         [](ViewStates& s) { s.singleGenerator.rendering = true; s.singleGenerator.previewError = u"x"_s; },
         {Tone::Busy, u"生成中"_s}},
        {"single error beats an old image", ViewId::SingleGenerator,
         [](ViewStates& s) { s.singleGenerator.previewError = u"x"_s; s.singleGenerator.previewPng = "png"; },
         {Tone::Error, u"生成失败"_s}},
        {"single image", ViewId::SingleGenerator, [](ViewStates& s) { s.singleGenerator.previewPng = "png"; },
         {Tone::Success, u"已生成"_s}},
        // 7–11: the two decoders share their rules, each with its own run
        {"file decoder idle", ViewId::FileDecoder, [](ViewStates&) {}, {Tone::Idle, u"待解码"_s}},
        {"file decoder busy", ViewId::FileDecoder,
         [](ViewStates& s) { s.fileDecoder.run.decoding = true; s.fileDecoder.run.progress = 37; s.fileDecoder.run.results = {goodRow(u"1"_s)}; },
         {Tone::Busy, u"37%"_s}},
        {"file decoder all good", ViewId::FileDecoder,
         [](ViewStates& s) { s.fileDecoder.run.results = {goodRow(u"1"_s), goodRow(u"2"_s)}; }, {Tone::Success, u"2/2"_s}},
        {"file decoder with a failure", ViewId::FileDecoder,
         [](ViewStates& s) { s.fileDecoder.run.results = {goodRow(u"1"_s), failedRow(), goodRow(u"3"_s)}; }, {Tone::Warn, u"2/3"_s}},
        {"batch decoder reads its own run", ViewId::Decoder,
         [](ViewStates& s) { s.fileDecoder.run.results = {goodRow(u"1"_s)}; s.decoder.run.results = {failedRow()}; },
         {Tone::Warn, u"0/1"_s}},
        // 12–15: image tools
        {"image tools idle", ViewId::ImageTools, [](ViewStates&) {}, {Tone::Idle, u"待处理"_s}},
        {"image tools busy", ViewId::ImageTools, [](ViewStates& s) { s.imageTools.processing = true; s.imageTools.progress = 0; },
         {Tone::Busy, u"0%"_s}},
        {"image tools done", ViewId::ImageTools, [](ViewStates& s) { s.imageTools.results = {imageDone(), imageDone()}; },
         {Tone::Success, u"2/2"_s}},
        {"image tools some failed", ViewId::ImageTools,
         [](ViewStates& s) { s.imageTools.results = {imageDone(), imageFailed()}; }, {Tone::Warn, u"1/2"_s}},
        // 16–18: renamer
        {"renamer idle", ViewId::FileRenamer, [](ViewStates&) {}, {Tone::Idle, u"待选择"_s}},
        {"renamer busy", ViewId::FileRenamer, [](ViewStates& s) { s.fileRenamer.renaming = true; }, {Tone::Busy, u"改名中"_s}},
        {"renamer failed", ViewId::FileRenamer, [](ViewStates& s) { s.fileRenamer.results = {renameFailed()}; },
         {Tone::Warn, u"0/1"_s}},
        // 19–20: text tools
        {"text idle", ViewId::TextTools, [](ViewStates& s) { s.textTools.input = u"abc"_s; }, {Tone::Idle, u"待输入"_s}},
        {"text output", ViewId::TextTools, [](ViewStates& s) { s.textTools.result.output = u"a\nb"_s; s.textTools.result.outputLines = 2; },
         {Tone::Success, u"2 行"_s}},
        // 21–22: the batch generator shows what it keeps
        {"batch initial", ViewId::Generator, [](ViewStates&) {}, {Tone::Idle, u"待导入"_s}},
        {"batch stored", ViewId::Generator, [](ViewStates& s) { s.generator.badge = {Tone::Busy, u"12/40"_s}; },
         {Tone::Busy, u"12/40"_s}},
    };
    for (const BadgeCase& row : cases) {
        // Fresh states for each row keep the settings of one case from deciding the next.
        ViewStates states;
        row.arrange(states);
        const StatusBadge badge = statusBadgeFor(row.view, states);
        EXPECT_EQ(badge.tone, row.expected.tone) << row.name;
        EXPECT_EQ(badge.text, row.expected.text) << row.name;
    }
}

TEST(StatusBadgeRules, BatchBadgeShowsTheRowCountWhenNotBusy)
{
    // Zero rows give the same waiting text as a generator that has just been created, so an empty
    // workbook does not look like a success.
    EXPECT_EQ(batchIdleBadge(0), (StatusBadge{Tone::Idle, u"待导入"_s}));
    EXPECT_EQ(batchIdleBadge(40), (StatusBadge{Tone::Success, u"40 行"_s}));
}

TEST(ClearButtonRules, HiddenOnHomeAndDisabledWhileAnythingRuns)
{
    ViewStates states;
    // Shown and enabled are separate questions, and Home has to answer no to both.
    EXPECT_FALSE(clearButtonShown(ViewId::Home));
    EXPECT_FALSE(clearButtonEnabled(ViewId::Home, states));
    for (ViewId view : allViews) {
        // The states are still at their defaults here, so the button is enabled even when there is
        // nothing to clear.
        if (view != ViewId::Home) {
            EXPECT_TRUE(clearButtonEnabled(view, states)) << viewIdText(view).toStdString();
        }
    }

    // Each long operation, wherever it runs, disables the button on another view.
    const std::function<void(ViewStates&)> running[] = {
        [](ViewStates& s) { s.generator.reading = true; },       [](ViewStates& s) { s.generator.running = true; },
        [](ViewStates& s) { s.decoder.run.decoding = true; },    [](ViewStates& s) { s.fileDecoder.run.decoding = true; },
        [](ViewStates& s) { s.imageTools.processing = true; },   [](ViewStates& s) { s.fileRenamer.renaming = true; },
        [](ViewStates& s) { s.singleGenerator.decodingToFill = true; },
    };
    for (std::size_t i = 0; i < std::size(running); ++i) {
        ViewStates busy;
        // One flag is set at a time in fresh states, so each operation has to disable the button
        // by itself.
        running[i](busy);
        EXPECT_TRUE(anyLongOperationRunning(busy)) << "operation " << i;
        // Asked for the text tools, which own none of the flags above. This shows that work on one
        // view blocks clearing on another.
        EXPECT_FALSE(clearButtonEnabled(ViewId::TextTools, busy)) << "operation " << i;
    }
    // A preview render is not a long operation.
    ViewStates rendering;
    rendering.singleGenerator.rendering = true;
    // Asked on the very view that is rendering, where a block would be most likely.
    EXPECT_TRUE(clearButtonEnabled(ViewId::SingleGenerator, rendering));
}

TEST(ClearButtonRules, ClearsTheWorkingDataAndKeepsWhatTheTableKeeps)
{
    ViewStates states;
    // The values are positional: content, the two busy flags, preview bytes, error, selected
    // records, notice and the check of the preview. A field added in the middle of the struct
    // would shift them, so this line has to change with it.
    states.singleGenerator = {u"hello"_s, false, false, "png", u"err"_s, {u"gen-1"_s}, Toast{Toast::Tone::Success, u"t"_s, u"x"_s},
                              mazhou::batch::VerifyResult{mazhou::batch::VerifyStatus::Verified, {}}};
    states.fileDecoder.files = {u"/a.png"_s};
    // A chosen target is a setting, not working data, and must still be QrCode after the clearing.
    states.fileDecoder.target = mazhou::decode::DecodeTarget::QrCode;
    states.fileDecoder.run = {false, 100, {goodRow(u"1"_s)}};
    states.fileDecoder.notice = Toast{};
    states.generator.workbookName = u"data.xlsx"_s;
    states.generator.sheetRowCount = 1;
    states.generator.firstRow = mazhou::batch::BatchRow{1, u"a"_s, u"1"_s};
    states.generator.rows = {{1, u"a"_s, u"1"_s}};
    states.generator.failures = {{3, u"c"_s, u"x"_s, u"bad"_s}};
    states.generator.progress = 100;
    // The generator keeps its badge in the state instead of having it worked out from the rows, so
    // clearing has to reset it as well. Otherwise 12 rows would still be shown after the rows are
    // gone.
    states.generator.badge = batchIdleBadge(12);
    states.decoder.directory = u"/photos"_s;
    states.decoder.includeSubdirectories = true;
    states.decoder.run = {false, 100, {failedRow()}};
    mazhou::tools::ImageToolSettings imageSettings;
    imageSettings.quality = 55;
    // In order: files, output folder, busy flag, progress, results, notice and settings. The
    // folder and the settings must outlive the clearing, the rest is working data.
    states.imageTools = {{u"/a.png"_s}, u"/out"_s, false, 100, {imageDone()}, Toast{}, imageSettings};
    mazhou::tools::RenameRules renameRules;
    renameRules.prefix = u"p-"_s;
    // The prefix stands for the rename rules, which are kept while the files, results and notice
    // go.
    states.fileRenamer = {{u"/a.txt"_s}, false, {renameFailed()}, Toast{}, renameRules};
    states.textTools.input = u"in"_s;
    states.textTools.result.output = u"out"_s;
    states.textTools.result.outputLines = 1;
    states.textTools.notice = Toast{};

    // The views are cleared one after another on the same states. What the checks below find kept
    // has therefore survived the clearing of its own view and of the others.
    for (ViewId view : allViews)
        clearViewData(view, states);

    EXPECT_TRUE(states.singleGenerator.content.isEmpty());
    EXPECT_TRUE(states.singleGenerator.previewPng.isEmpty());
    EXPECT_FALSE(states.singleGenerator.previewError);
    EXPECT_TRUE(states.singleGenerator.selectedRecordIds.isEmpty());
    EXPECT_FALSE(states.singleGenerator.notice);
    EXPECT_FALSE(states.singleGenerator.previewCheck); // no mark left beside a cleared preview

    EXPECT_TRUE(states.fileDecoder.files.isEmpty());
    EXPECT_TRUE(states.fileDecoder.run.results.isEmpty());
    // Progress starts at 100 above, so 0 here shows that the finished run was reset and not just
    // its rows dropped.
    EXPECT_EQ(states.fileDecoder.run.progress, 0);
    EXPECT_EQ(states.fileDecoder.target, mazhou::decode::DecodeTarget::QrCode);

    EXPECT_TRUE(states.generator.workbookName.isEmpty());
    EXPECT_EQ(states.generator.sheetRowCount, 0);
    EXPECT_FALSE(states.generator.firstRow);
    EXPECT_TRUE(states.generator.rows.isEmpty());
    EXPECT_TRUE(states.generator.failures.isEmpty());
    EXPECT_EQ(states.generator.badge, (StatusBadge{Tone::Idle, u"待导入"_s}));

    EXPECT_TRUE(states.decoder.run.results.isEmpty());
    // The decoder keeps its folder and the subfolder switch, so the same directory can be decoded
    // again without choosing it anew.
    EXPECT_EQ(states.decoder.directory, u"/photos"_s);
    EXPECT_TRUE(states.decoder.includeSubdirectories);

    EXPECT_TRUE(states.imageTools.files.isEmpty());
    EXPECT_TRUE(states.imageTools.results.isEmpty());
    EXPECT_EQ(states.imageTools.outputDir, u"/out"_s);
    EXPECT_FALSE(states.imageTools.notice);
    EXPECT_EQ(states.imageTools.settings.quality, 55);

    EXPECT_TRUE(states.fileRenamer.files.isEmpty());
    EXPECT_TRUE(states.fileRenamer.results.isEmpty());
    EXPECT_EQ(states.fileRenamer.rules.prefix, u"p-"_s);
    EXPECT_TRUE(states.textTools.input.isEmpty());
    EXPECT_FALSE(states.textTools.notice);
    // Asks for the badges once more as a cross-check: a leftover error, image or result in a view
    // would give it another tone than Idle.
    for (ViewId view : allViews)
        EXPECT_EQ(statusBadgeFor(view, states).tone, Tone::Idle) << viewIdText(view).toStdString();
}

TEST(DropRouting, OnlyTheFileDecoderTheBatchGeneratorAndImageToolsTakeDrops)
{
    const QStringList paths{u"/a.png"_s};
    for (ViewId view : allViews) {
        const bool accepts = view == ViewId::FileDecoder || view == ViewId::Generator || view == ViewId::ImageTools;
        const std::string name = viewIdText(view).toStdString();
        EXPECT_EQ(viewAcceptsDrops(view), accepts) << name;
        // The highlight is wanted on Enter and on Over alike, so it holds while the pointer moves
        // across the view.
        EXPECT_EQ(routeDragEvent(view, DragKind::Enter).highlight.has_value(), accepts) << name;
        EXPECT_EQ(routeDragEvent(view, DragKind::Over).highlight.has_value(), accepts) << name;
        // Leaving ends the highlight, and so does the drop below, on accepting views too;
        // otherwise the frame would stay marked after the drag is over.
        EXPECT_FALSE(routeDragEvent(view, DragKind::Leave).highlight) << name;
        const DropRoute drop = routeDragEvent(view, DragKind::Drop, paths);
        EXPECT_FALSE(drop.highlight) << name;
        EXPECT_EQ(drop.target.has_value(), accepts) << name;
        // The target is read only for accepting views, because dereferencing an empty optional is
        // undefined.
        if (accepts) {
            EXPECT_EQ(*drop.target, view);
            // The paths are handed on unchanged, and the target is the view under the drop, not
            // some other page.
            EXPECT_EQ(drop.paths, paths);
        }
    }
    // A drop without paths goes nowhere.
    EXPECT_FALSE(routeDragEvent(ViewId::FileDecoder, DragKind::Drop, {}).target);
}

TEST(ViewIds, TextsRoundTripInNavigationOrder)
{
    // The ids stand in the order of allViews and are matched by index. The loop runs to the size
    // of allViews, so a new view needs its text here at the same place, or the loop would read
    // past the end.
    const char16_t* ids[] = {u"home", u"single-generator", u"file-decoder", u"generator",
                             u"decoder", u"image-tools", u"file-renamer", u"text-tools"};
    for (std::size_t i = 0; i < allViews.size(); ++i) {
        EXPECT_EQ(viewIdText(allViews[i]), QString::fromUtf16(ids[i]));
        // The way back is checked with the same text, so an id that is renamed must change in both
        // directions.
        EXPECT_EQ(viewFromIdText(QString::fromUtf16(ids[i])), allViews[i]);
    }
    // An unknown id gives an empty result instead of falling back to some view.
    EXPECT_FALSE(viewFromIdText(u"settings"));
    EXPECT_EQ(navigationLabel(ViewId::TextTools), u"文本清洗与提取"_s);
}
