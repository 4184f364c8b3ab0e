#pragma once

#include "batch/BatchOutcome.h"
#include "batch/BatchRow.h"
#include "config/GeneratorConfig.h"
#include "render/ContentCheck.h"
#include "print/LabelSheet.h"
#include "render/SymbologyCatalog.h"

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>
#include <optional>
#include <type_traits>

namespace mazhou::app {

/// Runs `work` on the thread pool and hands its result to `done` on the thread of
/// `context`. Nothing is handed over when `context` is gone by then; the work itself
/// always runs to its end.
template <typename Work, typename Done>
void runInBackground(QObject* context, Work work, Done done)
{
    using Value = std::invoke_result_t<Work>;
    auto* watcher = new QFutureWatcher<Value>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

/// A label sheet written after a run, from the same rows and settings.
struct LabelSheetJob {
    print::LabelSheetLayout layout;
    QString path; // the PDF to write (replaced only once it is whole)
};

/// The outcome of a run with the label sheet's result told in it: its pages and file added to the
/// text, or why it was not written (the tone then falls to Warn at most).
batch::BatchOutcome withLabelSheet(batch::BatchOutcome outcome, const Result<print::LabelSheetOutcome>& sheet, const QString& path);

/// One batch run off the interface thread: the rows, the symbology and the settings are
/// copied at start, rendered on worker threads and written in groups of 40 (batch::BatchRun).
/// Progress arrives as rows done (at most every 40 ms, and always after the last row);
/// the run goes on whatever the interface does meanwhile and can't be cancelled. When the
/// runner goes away first, the run still finishes its work and its report is dropped; when
/// the program quits, it waits for the run to write its last files.
class BatchRunner : public QObject {
    Q_OBJECT
public:
    explicit BatchRunner(QObject* parent = nullptr);

    bool isRunning() const { return m_watcher.isRunning(); }
    /// Starts a run, reading every image back when `verify`; ignored while one is going on.
    /// With `labels`, the label sheet follows the run on the same thread (not when nothing was written).
    void start(QList<batch::BatchRow> rows, render::SymbologyDef symbology, config::GeneratorConfig config, bool verify,
               std::optional<LabelSheetJob> labels = std::nullopt);

Q_SIGNALS:
    void progressed(qsizetype done, qsizetype total);
    void finished(const mazhou::batch::BatchOutcome& outcome);

private:
    QFutureWatcher<batch::BatchOutcome> m_watcher;
    qsizetype m_total = 0;
};

/// The pre-flight of the page's rows off the interface thread (batch::preflightRows): the checks
/// arrive chunk by chunk as they are made, the first rows' first. A new start supersedes the
/// running pre-flight, whose remaining work stops and whose chunks are no longer reported; so
/// does the runner's end.
class PreflightRunner : public QObject {
    Q_OBJECT
public:
    explicit PreflightRunner(QObject* parent = nullptr);
    ~PreflightRunner() override;

    void start(QList<batch::BatchRow> rows, render::SymbologyDef symbology, config::GeneratorConfig config);
    /// Stops the running pre-flight; nothing more is reported.
    void stop();
    bool isRunning() const { return m_watcher && m_watcher->isRunning(); }

Q_SIGNALS:
    /// The checks of rows `first`, `first` + 1 … in order.
    void checked(qsizetype first, const QList<mazhou::render::ContentCheck>& checks);
    void finished();

private:
    struct Chunk {
        qsizetype first = 0;
        QList<render::ContentCheck> checks;
    };
    // One watcher per pre-flight: a superseded one is let go with its connections, so nothing of
    // it can arrive after a new start.
    QFutureWatcher<Chunk>* m_watcher = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancel;
};

} // namespace mazhou::app
