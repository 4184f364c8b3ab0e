/*
 * Runs batch generation and the pre-flight check on the thread pool and reports back through
 * future watchers, whose signals arrive on the runner's thread. BatchRunner takes one run at a
 * time and refuses a second; PreflightRunner drops the old one in favour of the new. A batch run
 * may be followed by a label sheet within the same task, so its single result covers both. Each
 * run is also remembered outside its runner, so that quitting can wait for it.
 */
#include "app/batch/BatchTasks.h"

#include "app/PrintDownload.h"
#include "batch/BatchPreflight.h"
#include "batch/BatchRun.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPromise>

#include <climits>

namespace mazhou::app {

namespace {

/// A run still going when the program quits finishes its files first, while the application
/// (fonts, image formats) is still whole; the window is already closed by then.
void finishBeforeQuit(const QFuture<batch::BatchOutcome>& run)
{
    static QList<QFuture<batch::BatchOutcome>> running;
    static bool hooked = false;
    // Finished runs are dropped at each start, so the list does not keep old outcomes alive.
    running.removeIf([](const QFuture<batch::BatchOutcome>& future) { return future.isFinished(); });
    running.append(run);
    // The hook is made once for all runs. Without an application object it stays unset, and the
    // next run tries again.
    if (hooked || !QCoreApplication::instance())
        return;
    hooked = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
        for (QFuture<batch::BatchOutcome>& future : running)
            future.waitForFinished();
        running.clear();
    });
}

} // namespace

BatchRunner::BatchRunner(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::progressValueChanged, this, [this](int done) {
        Q_EMIT progressed(done, m_total);
    });
    connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] {
        // Asking for a result is only valid when the future holds one; a run that ended without
        // any emits nothing.
        if (m_watcher.future().resultCount() > 0)
            Q_EMIT finished(m_watcher.result());
    });
}

batch::BatchOutcome withLabelSheet(batch::BatchOutcome outcome, const Result<print::LabelSheetOutcome>& sheet, const QString& path)
{
    using Tone = batch::BatchOutcome::Tone;
    const QString name = QFileInfo(path).fileName();
    if (!sheet) {
        // Only Success is lowered, so a tone that already tells of trouble is kept.
        if (outcome.tone == Tone::Success)
            outcome.tone = Tone::Warn;
        outcome.text += QStringLiteral("；标签纸 PDF 未生成：") + sheet.error();
        return outcome;
    }
    outcome.text += QStringLiteral("；标签纸 PDF %1 页（%2）").arg(sheet->pages).arg(name);
    if (!sheet->failures.isEmpty()) {
        if (outcome.tone == Tone::Success)
            outcome.tone = Tone::Warn;
        // Only the first reason is told: with 2 failures the text ends in "，2 行未放入：" and the
        // reason of the first.
        outcome.text += QStringLiteral("，%1 行未放入：%2").arg(sheet->failures.size()).arg(sheet->failures.first().reason);
    }
    return outcome;
}

void BatchRunner::start(QList<batch::BatchRow> rows, render::SymbologyDef symbology, config::GeneratorConfig config,
                        bool verify, std::optional<LabelSheetJob> labels)
{
    if (isRunning())
        return;
    m_total = rows.size();
    // Copied out now because config is moved from in the same call that passes outputDir.
    const QString outputDir = config.outputDir;
    const bool forPrint = app::writesForPrint(config);
    const print::PrintSettings printSettings = print::printSettingsFromConfig(config);
    // The rows are shared by the run and the label sheet after it.
    const auto source = std::make_shared<const batch::BatchRowList>(std::move(rows));
    std::function<batch::BatchOutcome(batch::BatchOutcome)> afterRun;
    // Captures copies of symbology and config, so it has to be built before both are moved into
    // the run.
    if (labels)
        afterRun = [source, symbology, config, printSettings, job = *labels](batch::BatchOutcome outcome) {
            if (outcome.failed())
                return outcome;
            return withLabelSheet(std::move(outcome),
                                  print::writeLabelSheet(*source, symbology, config, printSettings, job.layout, job.path), job.path);
        };
    batch::BatchRun run(source, std::move(symbology), std::move(config), outputDir);
    run.setVerify(verify);
    if (forPrint)
        run.setPrintSettings(printSettings);
    // Future progress is counted in int; the signal's total still comes from m_total, unclamped.
    const int total = int(std::min<qsizetype>(m_total, INT_MAX));
    m_watcher.setFuture(QtConcurrent::run([run = std::move(run), total, afterRun](QPromise<batch::BatchOutcome>& promise) {
        promise.setProgressRange(0, total);
        batch::BatchOutcome outcome = run.run([&promise](int, qsizetype done, qsizetype) {
            promise.setProgressValue(int(done));
        });
        // Still inside the task: progress may already stand at the last row while the sheet is
        // being written, and finished follows only after it.
        if (afterRun)
            outcome = afterRun(std::move(outcome));
        promise.addResult(std::move(outcome));
    }));
    finishBeforeQuit(m_watcher.future());
}

PreflightRunner::PreflightRunner(QObject* parent) : QObject(parent) {}

PreflightRunner::~PreflightRunner()
{
    stop();
}

void PreflightRunner::stop()
{
    // The worker holds its own share of the flag, so it can still read it after the runner has let
    // go.
    if (m_cancel)
        m_cancel->store(true);
    m_cancel.reset();
    if (m_watcher) {
        // Disconnecting drops reports already queued. Deletion is deferred because stop may be
        // called from a slot that this watcher's own signal is running.
        m_watcher->disconnect(this);
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }
}

void PreflightRunner::start(QList<batch::BatchRow> rows, render::SymbologyDef symbology, config::GeneratorConfig config)
{
    stop();
    // A fresh flag for each pre-flight: resetting a shared one to false would let the superseded
    // work carry on.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    auto* watcher = new QFutureWatcher<Chunk>(this);
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this, [this, watcher](int index) {
        // A copy, so the chunk stays valid even if a receiver of checked calls stop or start.
        const Chunk chunk = watcher->resultAt(index);
        Q_EMIT checked(chunk.first, chunk.checks);
    });
    connect(watcher, &QFutureWatcherBase::finished, this, [this] { Q_EMIT finished(); });
    // The future is set after the connections are made, so that no early chunk is missed. The task
    // owns its rows and settings and keeps the cancel flag alive for the raw pointer it hands on.
    watcher->setFuture(QtConcurrent::run([rows = std::move(rows), symbology = std::move(symbology), config = std::move(config),
                                          cancel = m_cancel](QPromise<Chunk>& promise) {
        batch::preflightRows(
            rows, symbology, config, 0,
            [&promise](qsizetype first, const QList<render::ContentCheck>& checks) { promise.addResult(Chunk{first, checks}); },
            cancel.get());
    }));
    m_watcher = watcher;
}

} // namespace mazhou::app
