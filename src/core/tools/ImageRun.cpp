#include "tools/ImageRun.h"

#include "common/Format.h"
#include "common/Paths.h"
#include "host/FileNames.h"
#include "host/FsPath.h"
#include "host/ImageFileCommands.h"
#include "host/SameFile.h"
#include "host/SaveCommands.h"
#include "tools/ImageConversion.h"

#include <QFile>
#include <QFuture>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>

using namespace Qt::StringLiterals;

namespace mazhou::tools {

namespace {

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

/// The first output that would be written over one of the sources (the same file by device
/// and inode, so links and other spellings of a path count): its path. Outputs are named as
/// they will be (source stem, suffix, format), numbered as saving numbers them.
std::optional<QString> outputOverSource(const QStringList& paths, const QString& outputDir,
                                        const ImageToolSettings& settings)
{
    QSet<host::FileIdentity> sources;
    for (const QString& path : paths) {
        if (const std::optional<host::FileIdentity> source = host::fileIdentity(path))
            sources.insert(*source);
    }
    host::SaveNameTable names;
    for (const QString& path : paths) {
        const QString name = outputFileName(host::fileStemOf(path), settings.suffix,
                                            resolveOutputFormat(settings.format, path));
        const QString target = host::fromFsPath(host::toFsPath(outputDir)
                                                / host::toFsPath(host::claimSaveFilesName(name, names)));
        const std::optional<host::FileIdentity> existing = host::fileIdentity(target); // none: nothing is there yet
        if (existing && sources.contains(*existing))
            return target;
    }
    return std::nullopt;
}

/// The memory the running conversions hold, out of kImageRunMemoryBudget. A request larger
/// than the whole budget is granted when nothing else is held.
class MemoryBudget {
public:
    bool tryTake(qint64 bytes)
    {
        const std::lock_guard lock(m_mutex);
        if (m_held > 0 && m_held + bytes > kImageRunMemoryBudget)
            return false;
        m_held += bytes;
        return true;
    }
    void give(qint64 bytes)
    {
        const std::lock_guard lock(m_mutex);
        m_held -= bytes;
    }

private:
    std::mutex m_mutex;
    qint64 m_held = 0;
};

/// What a finished conversion keeps of its grant: its output file, until it is saved.
qint64 keptForOutput(const Result<ConvertedImage>& converted, qint64 granted)
{
    return converted ? std::min(granted, qint64(converted->bytes.size())) : 0;
}

/// One conversion under way, and the memory it was granted.
struct RunningConversion {
    QString filename;
    QString path;
    qint64 originalBytes = 0;
    qint64 granted = 0;
    QFuture<Result<ConvertedImage>> future;
};

/// Runs the conversions in input order within the memory budget and saves each output as soon
/// as every earlier one is saved, so that neither the sources nor the outputs of a large
/// selection ever sit in memory whole.
class ConversionRun {
public:
    ConversionRun(const QString& outputDir, const ImageToolSettings& settings, qsizetype total,
                  ImageRunOutcome& outcome, const ImageRunProgress& onProgress)
        : m_outputDir(outputDir), m_settings(settings), m_total(total), m_outcome(outcome), m_onProgress(onProgress)
    {
    }

    ~ConversionRun()
    {
        for (RunningConversion& running : m_running)
            running.future.waitForFinished();
    }

    ConversionRun(const ConversionRun&) = delete;
    ConversionRun& operator=(const ConversionRun&) = delete;

    /// Starts the conversion of `path` once its memory fits; the picture is read from its file
    /// as it decodes, never held whole. A file that cannot be read becomes a failed result.
    void start(const QString& path)
    {
        QFile file;
        QString readError;
        if (!host::openForReading(file, path, readError)) {
            startFailed(path, readError);
            return;
        }
        const qint64 size = file.size();
        const Result<ImagePlan> plan = planImageFile(file, path, m_settings);
        file.close();
        const qint64 granted = plan ? std::min(plan->memoryBytes, kImageRunMemoryBudget) : 0;
        take(granted);

        RunningConversion running{host::fileStemOf(path), path, size, granted, {}};
        running.future = QtConcurrent::run(
            [path, stem = running.filename, &settings = m_settings, &budget = m_budget, granted]() -> Result<ConvertedImage> {
                QFile source;
                QString error;
                Result<ConvertedImage> converted = host::openForReading(source, path, error)
                    ? convertImageFile(source, stem, path, settings)
                    : Result<ConvertedImage>(fail(u"图片读取失败: "_s + error));
                budget.give(granted - keptForOutput(converted, granted));
                return converted;
            });
        m_running.push_back(std::move(running));
    }

    /// A file that cannot be opened: its failed result, in its place among the others.
    void startFailed(const QString& path, const QString& error)
    {
        RunningConversion unread{host::fileStemOf(path), path, 0, 0, {}};
        unread.future = QtConcurrent::run([message = u"图片读取失败: "_s + error]() -> Result<ConvertedImage> {
            return fail(message);
        });
        m_running.push_back(std::move(unread));
    }

    /// Waits for every conversion still under way and saves their outputs.
    void finish()
    {
        while (!m_running.empty())
            collectOldest();
    }

    /// The save error that stopped the saving, if one did.
    const std::optional<QString>& saveFailure() const { return m_saveFailure; }

private:
    /// Takes `bytes` of the budget, finishing the oldest conversions until they fit.
    void take(qint64 bytes)
    {
        while (!m_budget.tryTake(bytes) && !m_running.empty())
            collectOldest();
    }

    /// Waits for the oldest conversion (running it here when no worker has taken it yet),
    /// saves its output and reports it.
    void collectOldest()
    {
        RunningConversion running = std::move(m_running.front());
        m_running.pop_front();
        Result<ConvertedImage> converted = running.future.result();
        running.future = {};

        ImageToolResult result;
        result.filename = running.filename;
        result.path = running.path;
        result.originalBytes = running.originalBytes;
        if (!converted) {
            result.error = converted.error();
        } else {
            result.outputName = converted->outputName;
            result.outputBytes = converted->bytes.size();
            result.width = converted->width;
            result.height = converted->height;
            result.quality = converted->quality;
            result.overTarget = converted->overTarget;
            save(result, {converted->outputName, std::move(converted->bytes)});
        }
        m_budget.give(keptForOutput(converted, running.granted));
        m_outcome.results.append(std::move(result));
        if (m_onProgress)
            m_onProgress(progressPercent(m_outcome.results.size(), m_total), m_outcome.results);
    }

    /// Saves one output under the run's table of names (repeated names numbered across the
    /// run) and records where it went. After a save error nothing more is written: that image
    /// and every later one fail with it.
    void save(ImageToolResult& result, const host::ImagePayload& output)
    {
        if (m_saveFailure) {
            result.error = u"未保存: "_s + *m_saveFailure;
            return;
        }
        const Result<host::SaveResult> saved = host::saveFiles(m_outputDir, {output}, m_names);
        if (!saved || saved->files.isEmpty()) {
            m_saveFailure = saved ? u"未写入文件"_s : saved.error();
            result.error = u"保存失败: "_s + *m_saveFailure;
            return;
        }
        result.savedPath = saved->files.first();
    }

    const QString& m_outputDir;
    const ImageToolSettings& m_settings;
    qsizetype m_total;
    ImageRunOutcome& m_outcome;
    const ImageRunProgress& m_onProgress;
    MemoryBudget m_budget;
    host::SaveNameTable m_names;
    std::deque<RunningConversion> m_running;
    std::optional<QString> m_saveFailure;
};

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

    // 1. Never write over a source unless asked: refuse the whole run before writing anything.
    if (!settings.overwriteSources) {
        if (const std::optional<QString> clash = outputOverSource(paths, outputDir, settings)) {
            outcome.notice = ToolNotice{NoticeTone::Error, u"图片处理失败"_s,
                                        u"输出文件 %1 会覆盖源文件，未写入任何文件。请换一个保存目录或文件后缀。"_s
                                            .arg(host::displayPath(*clash))};
            outcome.wouldOverwriteSource = true;
            return outcome;
        }
    }

    // 2. Read, convert and save in input order, as many at once as the memory budget holds.
    ConversionRun run(outputDir, settings, paths.size(), outcome, onProgress);
    for (const QString& path : paths)
        run.start(path);
    run.finish();
    if (run.saveFailure()) {
        outcome.notice = runFailedNotice(*run.saveFailure());
        return outcome;
    }
    if (outcome.results.isEmpty()) {
        outcome.notice = ToolNotice{NoticeTone::Warn, u"没有可处理的图片"_s, u"请选择 PNG、JPG、WebP 等图片文件"_s};
        return outcome;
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
