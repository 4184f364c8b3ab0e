/*
 * Checks the rules that turn the state of the image, rename and text tools into table rows, tiles,
 * badges and enabled controls. The helpers build tool results by hand, so neither images nor files
 * are touched. The longer cases walk one state through a run in order: select, start, finish,
 * select again. Each step relies on what the steps before it left in that state.
 */
#include "app/ToolPagesRules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;

namespace {

// A successful result in which only the two sizes vary. The error and savedPath stay unset: the
// first makes it count as done, the second leaves the tooltip with the output name.
tools::ImageToolResult converted(qint64 original, qint64 output)
{
    tools::ImageToolResult result;
    result.filename = u"photo"_s;
    result.path = u"/in/photo.jpg"_s;
    result.outputName = u"photo_compressed.webp"_s;
    result.originalBytes = original;
    result.outputBytes = output;
    result.width = 1000;
    result.height = 750;
    return result;
}

// A failed result: the source file is known, but output name, output size and dimensions keep
// their defaults, which the row must show as dashes.
tools::ImageToolResult failed(qint64 original)
{
    tools::ImageToolResult result;
    result.filename = u"broken"_s;
    result.path = u"/in/broken.png"_s;
    result.originalBytes = original;
    result.error = u"图片加载失败"_s;
    return result;
}

// The error code is present exactly when the rename failed.
host::RenameResult renamed(bool success)
{
    return {u"/d/a.txt"_s, u"a.txt"_s, u"b.txt"_s, u"/d/b.txt"_s, success,
            success ? std::nullopt : std::optional<QString>(u"TARGET_EXISTS"_s)};
}

} // namespace

TEST(ToolPagesRules, SelectionSummaryNamesOneFileAndCountsMore)
{
    // The second argument is the text for an empty selection. One file shows its bare name, also
    // for a path with backslashes, and from two files on only the count is shown.
    EXPECT_EQ(selectionSummary({}, u"未选择图片"_s), u"未选择图片"_s);
    EXPECT_EQ(selectionSummary({u"C:\\in\\a.png"_s}, u"-"_s), u"a.png"_s);
    EXPECT_EQ(selectionSummary({u"/in/a.png"_s, u"/in/b.png"_s}, u"-"_s), u"2 个文件"_s);
}

TEST(ToolPagesRules, ImageRowsShowDashesWithoutOutputAndNegativeSavingsWhenTheOutputGrew)
{
    // 1 smaller output, 2 larger output, 3 failure, 4 empty output file.
    const ImageResultRow smaller = imageResultRow(converted(4096, 1024));
    EXPECT_EQ(smaller.saving, u"75%"_s);
    EXPECT_EQ(smaller.outputSize, u"1.0 KB"_s);
    EXPECT_EQ(smaller.dimensions, u"1000x750"_s);
    EXPECT_EQ(smaller.status, (StatusBadge{StatusBadge::Tone::Success, u"完成"_s}));
    EXPECT_EQ(smaller.outputTip, u"photo_compressed.webp"_s); // no saved path known

    // A larger output gives a negative share: (800 - 1000) / 800 = -25%.
    EXPECT_EQ(imageResultRow(converted(800, 1000)).saving, u"-25%"_s);

    const ImageResultRow broken = imageResultRow(failed(12));
    EXPECT_EQ(broken.output, u"-"_s);
    EXPECT_EQ(broken.originalSize, u"12 B"_s);
    EXPECT_EQ(broken.outputSize, u"-"_s);
    EXPECT_EQ(broken.saving, u"-"_s);
    EXPECT_EQ(broken.dimensions, u"-"_s);
    EXPECT_EQ(broken.status, (StatusBadge{StatusBadge::Tone::Error, u"失败"_s}));

    // Zero output bytes would work out as a saving of 100%, so size and saving must both show a
    // dash. The saved path, now known, takes the place of the output name in the tooltip.
    tools::ImageToolResult empty = converted(100, 0);
    empty.savedPath = u"/out/photo_compressed.webp"_s;
    EXPECT_EQ(imageResultRow(empty).outputSize, u"-"_s);
    EXPECT_EQ(imageResultRow(empty).saving, u"-"_s);
    EXPECT_EQ(imageResultRow(empty).outputTip, u"/out/photo_compressed.webp"_s);
}

TEST(ToolPagesRules, ImageTilesAndControlsFollowTheRun)
{
    ImageToolsState state;
    // Counts start at 0, but the two size tiles show a dash until there are results.
    EXPECT_EQ(imageToolsTiles(state), (QStringList{u"0"_s, u"0"_s, u"-"_s, u"-"_s}));
    ImageToolsControls controls = imageToolsControls(state);
    EXPECT_FALSE(controls.start);
    EXPECT_FALSE(controls.openDirectory);
    EXPECT_FALSE(controls.watermarkFields);
    EXPECT_EQ(controls.summary, u"未选择图片"_s);
    EXPECT_EQ(controls.directory, u"未选择目录"_s);

    // Starting needs both files and an output directory, so they are added one at a time.
    state.files = {u"/in/a.png"_s};
    EXPECT_FALSE(imageToolsControls(state).start); // no directory yet
    state.outputDir = u"/out"_s;
    state.settings.watermark.enabled = true;
    controls = imageToolsControls(state);
    EXPECT_TRUE(controls.start && controls.openDirectory && controls.watermarkFields && controls.choose);

    // The call both asks and acts: when it returns true the state is already processing, which is
    // why the second call is refused and the controls below are locked.
    ASSERT_TRUE(beginImageRun(state));
    EXPECT_FALSE(beginImageRun(state)); // one run at a time
    controls = imageToolsControls(state);
    EXPECT_FALSE(controls.start || controls.choose || controls.openDirectory || controls.watermarkFields);
    EXPECT_TRUE(controls.progressShown);

    // One success and one failure give the tiles 1 and 1, with 2048 bytes shown as 2.0 KB and 1024
    // bytes as 1.0 KB. The tool's warning tone has to arrive as the toast's warning tone.
    finishImageRun(state, {{converted(2048, 1024), failed(10)}, tools::ToolNotice{tools::NoticeTone::Warn, u"处理完成，存在失败项"_s, u"x"_s}});
    EXPECT_FALSE(state.processing);
    EXPECT_EQ(state.notice->tone, Toast::Tone::Warn);
    EXPECT_EQ(imageToolsTiles(state), (QStringList{u"1"_s, u"1"_s, u"2.0 KB"_s, u"1.0 KB"_s}));
    EXPECT_EQ(imageToolsControls(state).resultsBadge, u"1 / 2"_s);

    // A new selection empties the results; a failed resolve keeps the selection.
    applyImageSelection(state, {std::nullopt, {tools::NoticeTone::Error, u"图片读取失败"_s, u"boom"_s}});
    EXPECT_EQ(state.files.size(), 1);
    EXPECT_EQ(state.results.size(), 2);
    // An empty list is a valid answer and clears files and results; the missing list above meant
    // that resolving failed, so nothing was touched.
    applyImageSelection(state, {QStringList(), {tools::NoticeTone::Warn, u"没有可处理的图片"_s, u""_s}});
    EXPECT_TRUE(state.files.isEmpty());
    EXPECT_TRUE(state.results.isEmpty());
}

TEST(ToolPagesRules, ResultsArePublishedAfterTheFirstEverySixthAndTheLastImage)
{
    QList<qsizetype> published;
    // The count is of finished images and starts at 1. Results go out at 1, 7 and 13, six apart,
    // and at 14 because it is the last, even though only one image came after 13.
    for (qsizetype done = 1; done <= 14; ++done)
        if (publishesImageResults(done, 14))
            published << done;
    EXPECT_EQ(published, (QList<qsizetype>{1, 7, 13, 14}));
}

TEST(ToolPagesRules, RenameControlsLockAfterASuccessAndNumbersNeedAutoNumbering)
{
    FileRenamerState state;
    state.files = {u"/d/a.txt"_s};
    state.rules.prefix = u"x_"_s;
    // Built once and reused below: the later steps change only the state, and the controls must
    // follow it without a new preview.
    auto preview = tools::buildRenamePreview(state.files, state.rules, state.results);
    RenameControls controls = renameControls(state, preview);
    EXPECT_TRUE(controls.start && controls.rules && !controls.numbers && !controls.locked);
    EXPECT_EQ(controls.previewBadge, u"1 / 1"_s);
    EXPECT_EQ(renameTiles(state, preview), (QStringList{u"1"_s, u"1"_s, u"0"_s, u"0"_s}));

    // The number fields open only when numbering is on, and still close with the other rules
    // during a run or after a success.
    state.rules.addNumber = true;
    EXPECT_TRUE(renameControls(state, preview).numbers);
    state.renaming = true;
    controls = renameControls(state, preview);
    EXPECT_FALSE(controls.start || controls.rules || controls.numbers || controls.choose);
    EXPECT_EQ(controls.startText, u"改名中"_s);

    // 1 all failed: not locked, rules open; 2 one success: locked.
    state.renaming = false;
    state.results = {renamed(false)};
    EXPECT_FALSE(renameControls(state, preview).locked);
    EXPECT_TRUE(renameControls(state, preview).rules);
    // The rules passed in are the same ones, yet the results go: the call itself clears them,
    // without comparing old and new.
    changeRenameRules(state, state.rules);
    EXPECT_TRUE(state.results.isEmpty()); // a rule change empties the results first
    state.results = {renamed(true)};
    controls = renameControls(state, preview);
    EXPECT_TRUE(controls.locked);
    EXPECT_FALSE(controls.start || controls.rules || controls.numbers);
    // Choosing files stays possible while locked, since a new selection is what lifts the lock two
    // lines below.
    EXPECT_TRUE(controls.choose);
    applyRenameSelection(state, {u"/d/b.txt"_s});
    EXPECT_FALSE(renameControls(state, preview).locked);
    EXPECT_EQ(state.notice->text, u"1 个文件"_s);
}

TEST(ToolPagesRules, RenameStatusBadgesCarryTheirEmphasis)
{
    using S = tools::RenameStatus;
    using T = StatusBadge::Tone;
    // Duplicate, invalid and failed share the error tone and are told apart by their text alone.
    const std::pair<S, StatusBadge> cases[] = {
        {S::Ready, {T::Busy, u"待改名"_s}},   {S::Same, {T::Idle, u"无变化"_s}},
        {S::Duplicate, {T::Error, u"重复"_s}}, {S::Invalid, {T::Error, u"无效"_s}},
        {S::Success, {T::Success, u"完成"_s}}, {S::Error, {T::Error, u"失败"_s}},
    };
    for (const auto& [status, badge] : cases)
        EXPECT_EQ(renameStatusBadge(status), badge) << int(status);
    // The new name is empty here, so a dash is shown in its place.
    EXPECT_EQ(renameNewNameText({u"/d/.txt"_s, u".txt"_s, QString(), S::Invalid, u"新文件名为空"_s}), u"-"_s);
}

TEST(ToolPagesRules, TextTilesFollowTheModeAndEmptyOutputBlocksCopyAndSave)
{
    tools::TextToolOptions options;
    // The input has three lines, the middle one empty. Cleaning with the default options drops
    // that line and leaves "a", a line break and "b": two lines and three characters.
    const tools::TextToolResult cleaned = tools::processText(u"a\r\n\r\nb"_s, options);
    const TextToolsTiles clean = textToolsTiles(options, cleaned);
    EXPECT_EQ((QStringList{clean.inputLines, clean.outputLines, clean.thirdCaption, clean.thirdValue, clean.mode}),
              (QStringList{u"3"_s, u"2"_s, u"字符数"_s, u"3"_s, u"清洗"_s}));
    options.mode = tools::TextMode::Extract;
    // In extract mode the third tile changes from characters to matches: the eleven-digit number
    // counts as one and the lone "x" is left out.
    const TextToolsTiles extract = textToolsTiles(options, tools::processText(u"13800138000 x"_s, options));
    EXPECT_EQ((QStringList{extract.thirdCaption, extract.thirdValue, extract.mode}),
              (QStringList{u"提取数量"_s, u"1"_s, u"提取"_s}));

    // A blocker is the notice explaining why the action cannot run, so no value means it may go
    // ahead. A default result has no output and is blocked, with a separate title for copying and
    // for saving.
    EXPECT_FALSE(textCopyBlocker(cleaned));
    EXPECT_EQ(textCopyBlocker({})->title, u"没有可复制的内容"_s);
    EXPECT_EQ(textSaveBlocker({})->title, u"没有可保存的内容"_s);
    EXPECT_EQ(textSaveBlocker({})->text, u"请先输入文本或调整处理方式。"_s);
}
