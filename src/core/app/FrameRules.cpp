/*
 * Derives what the window frame shows for each view from the shared ViewStates: the status badge,
 * whether the clear button works, what clearing removes and where a view's notice lives. The
 * functions keep nothing themselves, and clearViewData is the one that changes the states. Each
 * switch over ViewId needs a case for a new view, or that view falls through to the empty default.
 */
#include "app/FrameRules.h"

#include "tools/RenamePreview.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

using Tone = StatusBadge::Tone;

StatusBadge busyPercent(int progress)
{
    return {Tone::Busy, QString::number(progress) + u'%'};
}

/// "<good>/<all>", warn when some failed, else success.
StatusBadge countBadge(qsizetype good, qsizetype all)
{
    return {good < all ? Tone::Warn : Tone::Success, QString::number(good) + u'/' + QString::number(all)};
}

StatusBadge decodeRunBadge(const DecodeRunState& run)
{
    // Decoding is tested first, so partial rows already in `results` do not replace the percentage
    // while a run is going.
    if (run.decoding)
        return busyPercent(run.progress);
    if (!run.results.isEmpty()) {
        const auto good = std::ranges::count_if(run.results, [](const auto& row) { return !row.error.has_value(); });
        // With 5 rows of which 1 carries an error, the badge reads "4/5" in Warn.
        return countBadge(good, run.results.size());
    }
    return {Tone::Idle, u"待解码"_s};
}

/// The tool views keep their badge rules beside their runs.
StatusBadge fromToolBadge(const tools::ToolBadge& badge)
{
    // Indexed by the numeric value of the tool's tone, so the order here must match that enum; a
    // tone added or moved there needs the same change here.
    static constexpr Tone tones[] = {Tone::Idle, Tone::Busy, Tone::Success, Tone::Warn, Tone::Error};
    return {tones[static_cast<int>(badge.tone)], badge.text};
}

// The first matching state wins: running work hides an older error, and an error hides a preview
// that is still stored. A preview whose check is absent or has not failed counts as generated.
StatusBadge singleGeneratorBadge(const SingleGeneratorState& state)
{
    if (state.decodingToFill)
        return {Tone::Busy, u"解码中"_s};
    if (state.rendering)
        return {Tone::Busy, u"生成中"_s};
    if (state.previewError)
        return {Tone::Error, u"生成失败"_s};
    if (!state.previewPng.isEmpty() && state.previewCheck && state.previewCheck->status == batch::VerifyStatus::Failed)
        return {Tone::Warn, u"无法识别"_s};
    if (!state.previewPng.isEmpty())
        return {Tone::Success, u"已生成"_s};
    return {Tone::Idle, u"待生成"_s};
}

} // namespace

StatusBadge statusBadgeFor(ViewId view, const ViewStates& states)
{
    switch (view) {
    case ViewId::Home:
        return {Tone::Idle, u"首页"_s};
    case ViewId::SingleGenerator:
        return singleGeneratorBadge(states.singleGenerator);
    case ViewId::FileDecoder:
        return decodeRunBadge(states.fileDecoder.run);
    case ViewId::Decoder:
        return decodeRunBadge(states.decoder.run);
    case ViewId::Generator:
        // This badge is stored rather than derived, so code that changes the generator's data has
        // to keep it up to date, as clearViewData does.
        return states.generator.badge;
    case ViewId::ImageTools:
        return fromToolBadge(tools::imageToolsBadge(states.imageTools.processing, states.imageTools.progress,
                                                    states.imageTools.results));
    case ViewId::FileRenamer:
        return fromToolBadge(tools::renameBadge(states.fileRenamer.renaming, states.fileRenamer.results));
    case ViewId::TextTools:
        return fromToolBadge(tools::textToolsBadge(states.textTools.result));
    }
    return {Tone::Idle, QString()};
}

StatusBadge batchIdleBadge(int rowCount)
{
    if (rowCount > 0)
        return {Tone::Success, QString::number(rowCount) + u" 行"_s};
    return {Tone::Idle, u"待导入"_s};
}

bool anyLongOperationRunning(const ViewStates& states)
{
    // Looks at all views, not just the current one, so a decode on one page also disables clearing
    // on another. `rendering` of the single generator is not among the conditions, so clearing
    // stays possible during a render.
    return states.generator.reading || states.generator.running || states.decoder.run.decoding
        || states.fileDecoder.run.decoding || states.imageTools.processing || states.fileRenamer.renaming
        || states.singleGenerator.decodingToFill;
}

bool clearButtonShown(ViewId view)
{
    return view != ViewId::Home;
}

bool clearButtonEnabled(ViewId view, const ViewStates& states)
{
    return clearButtonShown(view) && !anyLongOperationRunning(states);
}

// Removes a view's input, results and notice but leaves choices standing: the decoder keeps its
// directory, and the file decoder its `target`, which both decoder pages share.
void clearViewData(ViewId view, ViewStates& states)
{
    switch (view) {
    case ViewId::Home:
        return;
    case ViewId::SingleGenerator: {
        SingleGeneratorState& single = states.singleGenerator;
        single.content.clear();
        single.previewPng.clear();
        single.previewError.reset();
        single.previewCheck.reset();
        single.previewFullSize = true;
        // The flags of work in progress are reset with the data, because clearButtonEnabled does
        // not wait for them and the badge would otherwise still say "生成中".
        single.checking = false;
        single.advice.reset();
        single.advising = false;
        single.rendering = false;
        single.notice.reset();
        single.selectedRecordIds.clear();
        return;
    }
    case ViewId::FileDecoder:
        states.fileDecoder.files.clear();
        states.fileDecoder.run = {};
        states.fileDecoder.notice.reset();
        return;
    case ViewId::Generator: {
        BatchGeneratorState& batch = states.generator;
        batch.workbookName.clear();
        batch.sheetRowCount = 0;
        batch.firstRow.reset();
        batch.rows.clear();
        batch.preview.reset();
        batch.failures.clear();
        batch.progress = 0;
        batch.notice.reset();
        // Passing 0 rows gives the "待导入" badge, in step with the rows emptied above.
        batch.badge = batchIdleBadge(0);
        return;
    }
    case ViewId::Decoder:
        states.decoder.run = {};
        states.decoder.notice.reset();
        return;
    case ViewId::ImageTools:
        states.imageTools.files.clear();
        states.imageTools.results.clear();
        states.imageTools.progress = 0;
        states.imageTools.notice.reset();
        return;
    case ViewId::FileRenamer:
        states.fileRenamer.files.clear();
        states.fileRenamer.results.clear();
        states.fileRenamer.notice.reset();
        return;
    case ViewId::TextTools:
        states.textTools.input.clear();
        states.textTools.result = {};
        states.textTools.notice.reset();
        return;
    }
}

// Points into `states`, so the pointer is valid only as long as that object; callers must handle
// null, which Home returns because it has no notice.
std::optional<Toast>* noticeSlot(ViewStates& states, ViewId view)
{
    switch (view) {
    case ViewId::Home: return nullptr;
    case ViewId::SingleGenerator: return &states.singleGenerator.notice;
    case ViewId::FileDecoder: return &states.fileDecoder.notice;
    case ViewId::Generator: return &states.generator.notice;
    case ViewId::Decoder: return &states.decoder.notice;
    case ViewId::ImageTools: return &states.imageTools.notice;
    case ViewId::FileRenamer: return &states.fileRenamer.notice;
    case ViewId::TextTools: return &states.textTools.notice;
    }
    return nullptr;
}

const std::optional<Toast>* noticeSlot(const ViewStates& states, ViewId view)
{
    // The cast lets both overloads share one switch. The other overload only takes an address and
    // writes nothing, and the result is const again on return.
    return noticeSlot(const_cast<ViewStates&>(states), view);
}

} // namespace mazhou::app
