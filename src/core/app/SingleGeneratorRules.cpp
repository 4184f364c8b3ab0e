/*
 * Turns a snapshot of the single generator's state into the words, marks and enabled flags of its
 * view, and carries out the blocking work behind its actions. Nothing is kept between calls: the
 * state, the record list and the set of ticked ids come in as arguments, and results go back as
 * values. The preview questions build on one another, the tooltip on the mark and the advice on
 * the unreadable test, so they have to agree on which flag wins. Download and export stop at the
 * first failed Result and hand its text back, while decoding a picture turns failures into a
 * finished notice itself.
 */
#include "app/SingleGeneratorRules.h"

#include "app/PrintDownload.h"

#include "common/WhiteSpace.h"
#include "decode/Decoding.h"
#include "host/ImageFileCommands.h"
#include "host/SaveCommands.h"
#include "host/WholeFileCommands.h"
#include "render/BackgroundComposition.h"
#include "render/DataUrl.h"
#include "render/LogoComposition.h"
#include "workbook/RecordWorkbooks.h"

#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

Toast notice(Toast::Tone tone, const QString& title, const QString& text)
{
    return Toast{tone, title, text};
}

} // namespace

batch::BatchRow previewRow(const QString& content)
{
    return {1, u"预览图片"_s, trimWhiteSpace(content)};
}

bool isBlankContent(const QString& content)
{
    return isBlank(content);
}

QString previewScanMark(const SingleGeneratorState& state)
{
    // Rendering is tested first, so a check result still held in the state puts no mark on the
    // view while a new picture is being drawn.
    if (state.rendering || state.previewPng.isEmpty())
        return {};
    // A running check hides the result of an earlier one that previewCheck may still hold.
    if (state.checking)
        return u"识别中"_s;
    if (!state.previewCheck)
        return {};
    // Tests for Verified, so each other status gets the negative mark. previewUnreadable tests for
    // Failed instead; a status added later has to be considered in both places.
    return state.previewCheck->status == batch::VerifyStatus::Verified ? u"可识别"_s : u"无法识别"_s;
}

QString previewScanMarkTip(const SingleGeneratorState& state)
{
    // The second test is needed although a mark exists: during a check the mark reads "识别中" while
    // previewCheck may still be empty, and it is dereferenced below.
    if (previewScanMark(state).isEmpty() || !state.previewCheck)
        return {};
    if (state.previewCheck->status == batch::VerifyStatus::Verified)
        return u"预览已按内容识别读回"_s;
    return state.previewCheck->reason;
}

bool previewUnreadable(const SingleGeneratorState& state)
{
    return !state.rendering && !state.checking && !state.previewPng.isEmpty() && state.previewCheck
        && state.previewCheck->status == batch::VerifyStatus::Failed;
}

QString previewAdviceText(const SingleGeneratorState& state)
{
    if (!previewUnreadable(state))
        return {};
    // A running search comes before stored advice, so the answer of an earlier search is not shown
    // as the current one.
    if (state.advising)
        return u"正在查找可识别的设置…"_s;
    if (!state.advice)
        return {};
    if (state.advice->fixes.isEmpty())
        return state.advice->why + u"；附近的设置也无法识别，请调整颜色、样式或内容"_s;
    // Ends in a colon because the fixes themselves are not part of the text; they stay in the
    // advice's fixes list for the caller to show after it.
    return state.advice->why + u"。可改用（均已读回验证）："_s;
}

QString downloadUnreadableQuestion()
{
    return u"该码无法识别，仍要下载？"_s;
}

QString saveUnreadableQuestion()
{
    return u"该码无法识别，仍要保存到记录？"_s;
}

QString previewStatusText(const SingleGeneratorState& state)
{
    if (state.rendering)
        return u"生成中"_s;
    if (!state.previewPng.isEmpty())
        return u"已生成"_s;
    return u"待输入"_s;
}

QString previewBoxText(const SingleGeneratorState& state)
{
    if (state.rendering)
        return u"生成中"_s;
    if (state.previewError)
        return *state.previewError;
    return u"输入内容后生成预览"_s;
}

bool previewActionsEnabled(const SingleGeneratorState& state)
{
    // The blank test looks at the content as it is now, so clearing the input disables both
    // actions even while a picture is still held.
    return !state.rendering && !state.previewPng.isEmpty() && !state.previewError && !isBlank(state.content);
}

bool decodeToFillEnabled(const SingleGeneratorState& state)
{
    return !state.rendering && !state.decodingToFill;
}

QString decodeToFillText(const SingleGeneratorState& state)
{
    return state.decodingToFill ? u"解码中"_s : u"解码获取内容"_s;
}

QString previewFailedText(const QString& renderError)
{
    // The failure functions are called with an empty detail to get just their lead text, which
    // works as long as they put the detail last. "无法创建" is spelled out here and has to match the
    // renderer's wording: "无法创建背景画布" is passed on as it is, while a message with none of these
    // beginnings becomes the general format error.
    const bool pictureOrSurface = renderError.startsWith(render::logoFailure({}))
        || renderError.startsWith(render::backgroundFailure({})) || renderError.startsWith(u"无法创建"_s);
    return pictureOrSurface ? renderError : u"内容格式错误"_s;
}

QString proposedDownloadName(const QDateTime& now)
{
    return proposedPrintName(now, print::OutputFormat::Png);
}

QString withPngExtension(const QString& path)
{
    // Another extension is kept, not replaced: "a.PNG" stays as it is and "a.jpg" becomes
    // "a.jpg.png".
    return path.endsWith(u".png"_s, Qt::CaseInsensitive) ? path : path + u".png"_s;
}

Status writeDownload(const QString& path, const QByteArray& png)
{
    return host::writeBinaryFile(path, png);
}

Toast noImageToDownloadNotice()
{
    return notice(Toast::Tone::Warn, u"暂无可下载图片"_s, u"请先输入内容生成图片"_s);
}

Toast downloadedNotice(const QString& path)
{
    return notice(Toast::Tone::Success, u"图片已下载"_s, path);
}

Toast downloadFailedNotice(const QString& error)
{
    return notice(Toast::Tone::Error, u"下载失败"_s, error);
}

Toast noImageToSaveNotice()
{
    return notice(Toast::Tone::Warn, u"暂无可保存内容"_s, u"请先输入可生成的内容"_s);
}

Toast savedToRecordsNotice(const QString& filename)
{
    return notice(Toast::Tone::Success, u"已保存到记录"_s, filename);
}

QString decodeToFillDialogTitle()
{
    return u"选择要解码的图片"_s;
}

QString pictureFilterName()
{
    return u"图片文件"_s;
}

QStringList decodeToFillExtensions()
{
    return {u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s, u"bmp"_s, u"gif"_s};
}

DecodeFillOutcome decodeFillOutcome(const QString& filename, const QList<decode::RawDecodeResult>& rows)
{
    for (const decode::RawDecodeResult& row : rows) {
        // Rows with an error and rows with only white space are passed over, so an error row, a
        // blank row and then "ABC" still fill in "ABC".
        if (!row.error && !isBlank(row.content))
            return {row.content, notice(Toast::Tone::Success, u"已解码并填入内容"_s, filename)};
    }
    // The emptiness test has to come first, since first() needs at least one row. Errors of later
    // rows are not reported: a blank first row followed by a failed one gives the general text.
    const bool firstHasError = !rows.isEmpty() && rows.first().error && !rows.first().error->isEmpty();
    return {std::nullopt, notice(Toast::Tone::Warn, u"未识别到内容"_s,
                                 firstHasError ? *rows.first().error : u"没有识别到二维码或条码内容。"_s)};
}

DecodeFillOutcome decodeToFill(const QString& path)
{
    const auto failed = [](const QString& error) {
        return DecodeFillOutcome{std::nullopt, notice(Toast::Tone::Error, u"图片解码失败"_s, error)};
    };
    const Result<QList<host::ImageFileItem>> items = host::readImagePaths({path}, false);
    if (!items)
        return failed(items.error());
    // An empty list is not a failed read, so it gets a warning instead of the error tone; the
    // check also guards the first() below.
    if (items->isEmpty())
        return {std::nullopt,
                notice(Toast::Tone::Warn, u"没有可解码的图片"_s, u"请选择 PNG、JPG、WebP 等图片文件。"_s)};
    // Only the first picture is read.
    const host::ImageFileItem& first = items->first();
    const Result<QList<decode::RawDecodeResult>> rows = decode::decodeFiles({first}, decode::DecodeTarget::All);
    if (!rows)
        return failed(rows.error());
    return decodeFillOutcome(QFileInfo(first.path).fileName(), *rows);
}

QString recordsBadgeText(const QList<records::GenerationRecord>& records)
{
    // Counts by whether an error is present, not by its text, so a record with an empty error
    // string is left out. Five records of which two carry an error give "3 / 5".
    const auto fine = std::ranges::count_if(records, [](const auto& record) { return !record.error.has_value(); });
    return u"%1 / %2"_s.arg(fine).arg(records.size());
}

QList<records::GenerationRecord> tickedDownloadable(const QList<records::GenerationRecord>& records,
                                                    const QSet<QString>& selection)
{
    QList<records::GenerationRecord> ticked;
    for (const records::GenerationRecord& record : records) {
        // Walking the records instead of the set drops ticked ids that have no record or whose
        // record cannot be downloaded.
        if (record.isDownloadable() && selection.contains(record.id))
            ticked.append(record);
    }
    return ticked;
}

HeaderTick headerTick(const QList<records::GenerationRecord>& records, const QSet<QString>& selection,
                      bool rendering)
{
    bool any = false;
    // Starts true and is only ever lowered, so on its own it would report an empty list as fully
    // ticked; `any` corrects that in the result. With two downloadable records ticked and a third
    // that cannot be downloaded, the box is checked, because the third is skipped.
    bool all = true;
    for (const records::GenerationRecord& record : records) {
        if (!record.isDownloadable())
            continue;
        any = true;
        all = all && selection.contains(record.id);
    }
    return {any && all, any && !rendering};
}

QSet<QString> selectionForHeaderTick(const QList<records::GenerationRecord>& records, bool ticked)
{
    QSet<QString> selection;
    if (!ticked)
        return selection;
    for (const records::GenerationRecord& record : records) {
        if (record.isDownloadable())
            selection.insert(record.id);
    }
    return selection;
}

QSet<QString> prunedSelection(const QList<records::GenerationRecord>& records, const QSet<QString>& selection)
{
    QSet<QString> kept;
    for (const records::GenerationRecord& record : records) {
        // Checks only that the record still exists, not that it can be downloaded; the functions
        // that use the selection test that themselves.
        if (selection.contains(record.id))
            kept.insert(record.id);
    }
    return kept;
}

Result<int> downloadRecords(const QList<records::GenerationRecord>& records, const QString& directory)
{
    // Every picture is converted before the host is called, so one bad record ends the run before
    // any file is written. The price is that all the images are in memory at once.
    QList<host::ImagePayload> payloads;
    for (const records::GenerationRecord& record : records) {
        const Result<QByteArray> bytes = render::dataUrlBytes(record.dataUrl.value_or(QString()));
        if (!bytes)
            return fail(bytes.error());
        payloads.append({record.filename, *bytes});
    }
    const Result<host::SaveResult> saved = host::saveImages(directory, payloads);
    if (!saved)
        return fail(saved.error());
    return static_cast<int>(saved->saved);
}

Status exportRecords(const QList<records::GenerationRecord>& records, const QString& path)
{
    // The workbook is built completely in memory first, so a failure in building it leaves the
    // file at `path` untouched.
    const Result<QByteArray> workbook = workbook::generationRecordsWorkbook(records);
    if (!workbook)
        return fail(workbook.error());
    return host::writeBinaryFile(path, *workbook);
}

Toast nothingToDownloadNotice()
{
    return notice(Toast::Tone::Warn, u"没有可下载记录"_s, u"请先勾选已保存图片的记录"_s);
}

Toast recordsDownloadedNotice(int saved)
{
    return notice(Toast::Tone::Success, u"图片已下载"_s, u"已保存 %1 个 PNG"_s.arg(saved));
}

Toast recordsExportedNotice(const QString& path)
{
    return notice(Toast::Tone::Success, u"生成记录已导出"_s, path);
}

Toast exportFailedNotice(const QString& error)
{
    return notice(Toast::Tone::Error, u"导出失败"_s, error);
}

Toast noImageInRecordNotice()
{
    return notice(Toast::Tone::Warn, u"无法查看图片"_s, u"这条旧记录没有保存图片数据"_s);
}

QString downloadDirectoryTitle()
{
    return u"选择下载目录"_s;
}

QString exportRecordsTitle()
{
    return u"导出生成记录"_s;
}

} // namespace mazhou::app
