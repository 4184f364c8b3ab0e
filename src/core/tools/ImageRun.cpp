#include "tools/ImageRun.h"

#include "common/Format.h"
#include "common/Paths.h"
#include "host/ImageFileCommands.h"
#include "host/FsPath.h"
#include "host/SameFile.h"
#include "host/SaveCommands.h"
#include "tools/ImageConversion.h"

#include <QFuture>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>
#include <filesystem>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace mazhou::tools {

namespace {

/// Sources read per host call: enough to keep the pool busy, few enough to bound memory.
constexpr qsizetype kReadGroupSize = 24;

ToolNotice runFailedNotice(const QString& message)
{
    return {NoticeTone::Error, u"图片处理失败"_s, message};
}

ToolNotice finishedNotice(const ImageRunTotals& totals)
{
    const bool anyFailed = totals.failed > 0;
    return {anyFailed ? NoticeTone::Warn : NoticeTone::Success,
            anyFailed ? u"处理完成，存在失败项"_s : u"图片处理完成"_s,
            totals.outputBytes > 0
                ? formatBytes(double(totals.originalBytes)) + u" -> "_s + formatBytes(double(totals.outputBytes))
                : u"失败 %1 个文件"_s.arg(totals.failed)};
}

/// Converts `items` on the pool and appends their results and outputs in input order,
/// reporting progress out of `total` after each image.
void convertGroup(const QList<host::ImageFileItem>& items, const ImageToolSettings& settings, qsizetype total,
                  QList<ImageToolResult>& results, QList<host::ImagePayload>& outputs, const ImageRunProgress& onProgress)
{
    std::vector<QFuture<Result<ConvertedImage>>> jobs;
    jobs.reserve(size_t(items.size()));
    for (const host::ImageFileItem& item : items)
        jobs.push_back(QtConcurrent::run([&item, &settings] { return convertImage(item, settings); }));

    for (qsizetype index = 0; index < items.size(); ++index) {
        const host::ImageFileItem& item = items[index];
        Result<ConvertedImage> converted = jobs[size_t(index)].result();
        ImageToolResult result;
        result.filename = item.filename;
        result.path = item.path;
        result.originalBytes = item.bytes.size();
        if (converted) {
            result.outputName = converted->outputName;
            result.outputBytes = converted->bytes.size();
            result.width = converted->width;
            result.height = converted->height;
            outputs.append({converted->outputName, std::move(converted->bytes)});
        } else {
            result.error = converted.error();
        }
        results.append(std::move(result));
        if (onProgress)
            onProgress(progressPercent(results.size(), total), results);
    }
}

/// The first output that would be written over one of the sources (the same file, by
/// host::fileIdentity): its source result and path.
std::optional<std::pair<qsizetype, QString>> outputOverSource(const QList<ImageToolResult>& results,
                                                              const QString& outputDir, host::SaveNameTable names)
{
    QHash<host::FileIdentity, qsizetype> sources;
    for (qsizetype i = 0; i < results.size(); ++i) {
        if (const std::optional<host::FileIdentity> source = host::fileIdentity(results[i].path))
            sources.insert(*source, i);
    }
    for (const ImageToolResult& result : results) {
        if (result.outputName.isEmpty())
            continue;
        const QString target = host::fromFsPath(host::toFsPath(outputDir)
                                                / host::toFsPath(host::claimSaveFilesName(result.outputName, names)));
        const std::optional<host::FileIdentity> existing = host::fileIdentity(target); // none: nothing is there yet
        if (const auto found = existing ? sources.constFind(*existing) : sources.cend(); found != sources.cend())
            return std::pair{*found, target};
    }
    return std::nullopt;
}

/// Saves the outputs one by one under one table of names (so repeats are numbered across the
/// run) and records where each went: `savedPath` holds the path actually written. A save error
/// stops the run: that image and every later one become failures with the host's message.
std::optional<QString> saveOutputs(QList<ImageToolResult>& results, QList<host::ImagePayload>& outputs,
                                   const QString& outputDir, host::SaveNameTable& names)
{
    qsizetype next = 0;
    std::optional<QString> failure;
    for (ImageToolResult& result : results) {
        if (result.outputName.isEmpty())
            continue;
        host::ImagePayload& output = outputs[next++];
        if (failure) {
            result.error = u"未保存: "_s + *failure;
            continue;
        }
        const Result<host::SaveResult> saved = host::saveFiles(outputDir, {output}, names);
        output.bytes.clear();
        if (!saved || saved->files.isEmpty()) {
            failure = saved ? u"未写入文件"_s : saved.error();
            result.error = u"保存失败: "_s + *failure;
            continue;
        }
        result.savedPath = saved->files.first();
    }
    return failure;
}

} // namespace

ImageSelection selectImages(const QStringList& paths, bool includeSubdirectories)
{
    const Result<QStringList> resolved = host::resolveImagePaths(paths, includeSubdirectories);
    if (!resolved)
        return {std::nullopt, {NoticeTone::Error, u"图片读取失败"_s, resolved.error()}};
    if (resolved->isEmpty())
        return {QStringList(), {NoticeTone::Warn, u"没有可处理的图片"_s, u"请拖放或选择 PNG、JPG、WebP 等图片文件。"_s}};
    return {*resolved, {NoticeTone::Success, u"图片已选择"_s, u"%1 个文件"_s.arg(resolved->size())}};
}

ImageRunOutcome processImages(const QStringList& paths, const QString& outputDir,
                              const ImageToolSettings& settings, const ImageRunProgress& onProgress)
{
    ImageRunOutcome outcome;
    if (paths.isEmpty() || outputDir.isEmpty())
        return outcome;

    // 1. and 2. Read the sources a group at a time (so a large selection never sits
    // in memory whole), convert each group on the pool, and collect in input order.
    QList<host::ImagePayload> outputs;
    for (qsizetype groupStart = 0; groupStart < paths.size(); groupStart += kReadGroupSize) {
        const Result<QList<host::ImageFileItem>> items = host::readImageFiles(paths.mid(groupStart, kReadGroupSize));
        if (!items) {
            outcome.notice = runFailedNotice(items.error());
            return outcome;
        }
        convertGroup(*items, settings, paths.size(), outcome.results, outputs, onProgress);
    }
    if (outcome.results.isEmpty()) {
        outcome.notice = ToolNotice{NoticeTone::Warn, u"没有可处理的图片"_s, u"请选择 PNG、JPG、WebP 等图片文件"_s};
        return outcome;
    }

    // 3. Never write over a source unless asked: refuse the whole run before writing anything.
    host::SaveNameTable names;
    if (!settings.overwriteSources) {
        if (const auto clash = outputOverSource(outcome.results, outputDir, names)) {
            outcome.notice = ToolNotice{NoticeTone::Error, u"图片处理失败"_s,
                                        u"输出文件 %1 会覆盖源文件，未写入任何文件。请换一个保存目录或文件后缀。"_s
                                            .arg(host::displayPath(clash->second))};
            outcome.wouldOverwriteSource = true;
            return outcome;
        }
    }

    // 4. Save, then tell where each one really went.
    if (!outputs.isEmpty()) {
        if (const std::optional<QString> failure = saveOutputs(outcome.results, outputs, outputDir, names)) {
            outcome.notice = runFailedNotice(*failure);
            return outcome;
        }
    }
    outcome.notice = finishedNotice(imageRunTotals(outcome.results));
    return outcome;
}

QString savingText(qint64 originalBytes, std::optional<qint64> outputBytes)
{
    if (!outputBytes || *outputBytes == 0 || originalBytes == 0)
        return u"-"_s;
    const double saved = roundHalfUp((1.0 - double(*outputBytes) / double(originalBytes)) * 100);
    return QString::number(qint64(saved)) + u'%';
}

ImageRunTotals imageRunTotals(const QList<ImageToolResult>& results)
{
    ImageRunTotals totals;
    for (const ImageToolResult& result : results) {
        if (result.error)
            ++totals.failed;
        else
            ++totals.succeeded;
        totals.originalBytes += result.originalBytes;
        totals.outputBytes += result.outputBytes.value_or(0);
    }
    return totals;
}

ToolBadge imageToolsBadge(bool busy, int progress, const QList<ImageToolResult>& results)
{
    if (busy)
        return {BadgeTone::Busy, u"%1%"_s.arg(progress)};
    if (results.isEmpty())
        return {BadgeTone::Idle, u"待处理"_s};
    const ImageRunTotals totals = imageRunTotals(results);
    return {totals.failed > 0 ? BadgeTone::Warn : BadgeTone::Success,
            u"%1/%2"_s.arg(totals.succeeded).arg(results.size())};
}

} // namespace mazhou::tools
