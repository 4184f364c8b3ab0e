/*
 * Derives what the image, renaming and text pages show and allow from their working data, and
 * makes the state changes that belong to a selection, a run or a changed rule. Tiles, badges and
 * enabled flags are computed afresh from the state at each call, so they cannot drift from it. An
 * image run goes through beginImageRun, then showImageRunProgress as often as needed, then
 * finishImageRun, all on the same ImageToolsState. For renaming, the results stored in the state
 * decide the lock, so clearing them also changes which controls are usable.
 */
#include "app/ToolPagesRules.h"

#include "common/Format.h"
#include "common/Paths.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mazhou::app {

// ---- Shared --------------------------------------------------------------------

Toast toastFrom(const tools::ToolNotice& notice)
{
    // Indexed by the numeric value of the tool's tone, so the order here has to follow that
    // enumeration, and a tone added there needs an entry here.
    static constexpr Toast::Tone tones[] = {Toast::Tone::Success, Toast::Tone::Warn, Toast::Tone::Error};
    return {tones[static_cast<int>(notice.tone)], notice.title, notice.text};
}

QString selectionSummary(const QStringList& paths, const QString& none)
{
    if (paths.isEmpty())
        return none;
    if (paths.size() == 1)
        return baseName(paths.front());
    return u"%1 个文件"_s.arg(paths.size());
}

QString countBadgeText(qsizetype good, qsizetype all)
{
    return u"%1 / %2"_s.arg(good).arg(all);
}

// ---- Image compression -----------------------------------------------------------

namespace {

QString sizeOrDash(qint64 bytes)
{
    // Zero stands for "no size known" here, which lets callers pass 0 for a missing value.
    return bytes > 0 ? formatBytes(double(bytes)) : u"-"_s;
}

} // namespace

QStringList imageToolsTiles(const ImageToolsState& state)
{
    // Totals come from the results held in the state, so during a run the tiles move only when a
    // new copy is published.
    const tools::ImageRunTotals totals = tools::imageRunTotals(state.results);
    return {QString::number(state.files.size()), QString::number(totals.succeeded), sizeOrDash(totals.originalBytes),
            sizeOrDash(totals.outputBytes)};
}

ImageToolsControls imageToolsControls(const ImageToolsState& state)
{
    const bool idle = !state.processing;
    const tools::ImageRunTotals totals = tools::imageRunTotals(state.results);
    ImageToolsControls controls;
    // The same three conditions as in beginImageRun. Change them together, or the button would
    // offer a run that is then refused.
    controls.start = idle && !state.files.isEmpty() && !state.outputDir.isEmpty();
    controls.choose = idle;
    controls.openDirectory = idle && !state.outputDir.isEmpty();
    controls.watermarkFields = idle && state.settings.watermark.enabled;
    controls.progressShown = state.processing;
    controls.summary = selectionSummary(state.files, u"未选择图片"_s);
    controls.directory = state.outputDir.isEmpty() ? u"未选择目录"_s : state.outputDir;
    // The total is the number of results held, not of files chosen, so it falls back to 0 when
    // beginImageRun clears the list.
    controls.resultsBadge = countBadgeText(totals.succeeded, state.results.size());
    return controls;
}

ImageResultRow imageResultRow(const tools::ImageToolResult& result)
{
    ImageResultRow row;
    row.filename = result.filename;
    row.path = result.path;
    row.output = result.outputName.isEmpty() ? u"-"_s : result.outputName;
    // With neither a saved path nor an output name the tip is empty, while the cell itself shows
    // "-".
    row.outputTip = result.savedPath.value_or(result.outputName);
    row.originalSize = formatBytes(double(result.originalBytes));
    // A missing output size becomes 0 and so "-". The original size above skips that step, so a 0
    // there is formatted as a size.
    row.outputSize = sizeOrDash(result.outputBytes.value_or(0));
    row.saving = tools::savingText(result.originalBytes, result.outputBytes);
    row.dimensions = result.width && result.height ? u"%1x%2"_s.arg(*result.width).arg(*result.height) : u"-"_s;
    row.status = result.error ? StatusBadge{StatusBadge::Tone::Error, u"失败"_s}
                              : StatusBadge{StatusBadge::Tone::Success, u"完成"_s};
    return row;
}

void applyImageSelection(ImageToolsState& state, const tools::ImageSelection& selection)
{
    // Set before the paths are looked at, so a failed pick still tells the user why while the old
    // selection stays.
    state.notice = toastFrom(selection.notice);
    if (!selection.paths)
        return; // the host failed: the selection stays
    state.files = *selection.paths;
    // The old results describe files that are no longer selected.
    state.results.clear();
    state.progress = 0;
}

bool beginImageRun(ImageToolsState& state)
{
    // All checks come before the first change, so a refused start leaves the state, including its
    // notice, as it was.
    if (state.processing || state.files.isEmpty() || state.outputDir.isEmpty())
        return false;
    state.processing = true;
    state.progress = 0;
    state.results.clear();
    state.notice.reset();
    return true;
}

void showImageRunProgress(ImageToolsState& state, int percent, const std::optional<QList<tools::ImageToolResult>>& publish)
{
    state.progress = percent;
    // Without a new copy the table keeps the rows it has, and only the percentage moves.
    if (publish)
        state.results = *publish;
}

bool publishesImageResults(qsizetype done, qsizetype total)
{
    // With 8 images the table is refreshed after 1, 7 and 8: (1-1) and (7-1) divide by 6, and the
    // second test catches the last image wherever it falls.
    return (done - 1) % 6 == 0 || done >= total;
}

void finishImageRun(ImageToolsState& state, const tools::ImageRunOutcome& outcome)
{
    // Replaces the published copy with the complete list, whatever the last refresh had left out.
    state.results = outcome.results;
    if (outcome.notice)
        state.notice = toastFrom(*outcome.notice);
    // This is the one place here that clears the busy flag, so each start that returned true needs
    // this call, also after a failure; otherwise the page's controls stay disabled.
    state.processing = false;
    state.progress = 0;
}

Toast outputDirectoryChosenNotice(const QString& directory)
{
    return {Toast::Tone::Success, u"保存目录已选择"_s, directory};
}

Toast actionFailedNotice(const QString& title, const QString& message)
{
    return {Toast::Tone::Error, title, message};
}

QStringList watermarkPositionLabels()
{
    // Runs row by row through a 3 by 3 grid, so index 4 is the centre.
    return {u"左上"_s, u"上方"_s, u"右上"_s, u"左侧"_s, u"居中"_s, u"右侧"_s, u"左下"_s, u"下方"_s, u"右下"_s};
}

QStringList imageFormatLabels()
{
    return {u"保持原格式"_s, u"JPG"_s, u"PNG"_s, u"WebP"_s};
}

// ---- File renaming ---------------------------------------------------------------

namespace {

qsizetype countStatus(const QList<tools::RenamePreviewItem>& preview, std::initializer_list<tools::RenameStatus> statuses)
{
    return std::ranges::count_if(preview, [&](const tools::RenamePreviewItem& item) {
        return std::ranges::find(statuses, item.status) != statuses.end();
    });
}

} // namespace

QStringList renameTiles(const FileRenamerState& state, const QList<tools::RenamePreviewItem>& preview)
{
    using tools::RenameStatus;
    // Same has no tile of its own, so the last three numbers may add up to less than the first.
    // Five files with two ready, one unchanged and two duplicates show 5, 2, 0 and 2.
    return {QString::number(state.files.size()), QString::number(countStatus(preview, {RenameStatus::Ready})),
            QString::number(countStatus(preview, {RenameStatus::Success})),
            QString::number(countStatus(preview, {RenameStatus::Duplicate, RenameStatus::TargetExists, RenameStatus::Invalid, RenameStatus::Error}))};
}

RenameControls renameControls(const FileRenamerState& state, const QList<tools::RenamePreviewItem>& preview)
{
    const bool idle = !state.renaming;
    const qsizetype ready = countStatus(preview, {tools::RenameStatus::Ready});
    RenameControls controls;
    controls.locked = tools::isRenameLocked(state.results);
    controls.choose = idle;
    controls.start = idle && !controls.locked && ready > 0;
    controls.rules = idle && !controls.locked;
    // Builds on the `rules` flag set just above, so the order of these two lines matters.
    controls.numbers = controls.rules && state.rules.addNumber;
    controls.startText = state.renaming ? u"改名中"_s : u"开始改名"_s;
    controls.summary = selectionSummary(state.files, u"未选择文件"_s);
    controls.previewBadge = countBadgeText(ready, preview.size());
    return controls;
}

StatusBadge renameStatusBadge(tools::RenameStatus status)
{
    using Tone = StatusBadge::Tone;
    // A value that no case covers keeps the error tone. The switch has no default, which lets the
    // compiler warn when a status is added without a case.
    Tone tone = Tone::Error;
    switch (status) {
    case tools::RenameStatus::Ready: tone = Tone::Busy; break;      // primary
    case tools::RenameStatus::Same: tone = Tone::Idle; break;       // outlined
    case tools::RenameStatus::Success: tone = Tone::Success; break; // secondary
    case tools::RenameStatus::Duplicate:
    case tools::RenameStatus::TargetExists:
    case tools::RenameStatus::Invalid:
    case tools::RenameStatus::Error: tone = Tone::Error; break;     // destructive
    }
    return {tone, tools::renameStatusWord(status)};
}

QString renameNewNameText(const tools::RenamePreviewItem& item)
{
    return item.newName.isEmpty() ? u"-"_s : item.newName;
}

void applyRenameSelection(FileRenamerState& state, const QStringList& paths)
{
    state.files = paths;
    // Results left from the previous files could keep the page locked, since renameControls
    // derives the lock from them.
    state.results.clear();
    state.notice = Toast{Toast::Tone::Success, u"文件已选择"_s, u"%1 个文件"_s.arg(paths.size())};
}

void changeRenameRules(FileRenamerState& state, const tools::RenameRules& rules)
{
    state.results.clear();
    state.rules = rules;
}

// ---- Text tools ------------------------------------------------------------------

TextToolsTiles textToolsTiles(const tools::TextToolOptions& options, const tools::TextToolResult& result)
{
    // One flag picks the caption, the value and the mode word, so they stay in step: extracting 3
    // matches shows 3 under "提取数量", never the character count. The values are matched to the
    // struct by position and are all strings, so a swapped pair would still compile.
    const bool extracting = options.mode == tools::TextMode::Extract;
    return {QString::number(result.inputLines), QString::number(result.outputLines),
            extracting ? u"提取数量"_s : u"字符数"_s,
            QString::number(extracting ? result.matches : result.characters), extracting ? u"提取"_s : u"清洗"_s};
}

QStringList extractKindLabels()
{
    return {u"手机号"_s, u"邮箱"_s, u"网址"_s};
}

std::optional<Toast> textCopyBlocker(const tools::TextToolResult& result)
{
    // Only a truly empty output blocks the action; output made of spaces or line breaks can still
    // be copied. textSaveBlocker uses the same test.
    if (!result.output.isEmpty())
        return std::nullopt;
    return Toast{Toast::Tone::Warn, u"没有可复制的内容"_s, u"请先输入文本或调整处理方式。"_s};
}

std::optional<Toast> textSaveBlocker(const tools::TextToolResult& result)
{
    if (!result.output.isEmpty())
        return std::nullopt;
    return Toast{Toast::Tone::Warn, u"没有可保存的内容"_s, u"请先输入文本或调整处理方式。"_s};
}

Toast textCopiedNotice()
{
    return {Toast::Tone::Success, u"已复制"_s, u"处理结果已复制到剪贴板。"_s};
}

Toast textSavedNotice(const QString& path)
{
    return {Toast::Tone::Success, u"已保存"_s, path};
}

} // namespace mazhou::app
