/*
 * Moves a job to a pool thread and brings its reports back through a QFutureWatcher. Reports with
 * rows extend m_rows; the one with an outcome ends the run.
 */
#include "app/decode/DecodeRunner.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace mazhou::app {

DecodeRunner::DecodeRunner(QObject* parent) : QObject(parent) {}

DecodeRunner::~DecodeRunner()
{
    if (m_watcher) {
        // Disconnecting comes first so that no report reaches a runner being destroyed; cancel()
        // only sets the flag the job can read through its callbacks and does not wait.
        m_watcher->disconnect(this);
        m_watcher->future().cancel();
    }
}

void DecodeRunner::start(Job job)
{
    if (m_running)
        return;
    m_running = true;
    m_rows.clear();
    if (m_watcher)
        m_watcher->deleteLater(); // it may be the sender of the signal that started this run
    m_watcher = new QFutureWatcher<Report>(this);
    // Connected before setFuture() so that no early signal is missed.
    connect(m_watcher, &QFutureWatcher<Report>::progressValueChanged, this, &DecodeRunner::progressed);
    connect(m_watcher, &QFutureWatcher<Report>::resultsReadyAt, this, &DecodeRunner::takeReports);

    m_watcher->setFuture(QtConcurrent::run([job = std::move(job)](QPromise<Report>& promise) {
        promise.setProgressRange(0, 100);
        qsizetype sent = 0;
        DecodeRunCallbacks callbacks;
        callbacks.progress = [&](int percent) { promise.setProgressValue(percent); };
        // Rows only grow during a run: hand over the new ones, not a copy of all.
        callbacks.partial = [&](const QList<decode::RawDecodeResult>& soFar) {
            if (soFar.size() > sent) {
                // With 3 rows sent and 5 so far, this hands over rows 3 and 4.
                promise.addResult(Report{soFar.mid(sent), std::nullopt});
                sent = soFar.size();
            }
        };
        callbacks.cancelled = [&] { return promise.isCanceled(); };
        DecodeRunOutcome outcome = job(callbacks);
        promise.addResult(Report{{}, std::move(outcome)});
    }));
}

void DecodeRunner::takeReports(int begin, int end)
{
    for (int i = begin; i < end; ++i) {
        Report report = m_watcher->resultAt(i);
        if (report.outcome) {
            // Cleared before the signal so that a handler of finished() can start the next run;
            // the return then keeps the loop off the new watcher.
            m_running = false;
            Q_EMIT finished(*report.outcome);
            return;
        }
        m_rows.append(report.newRows);
        Q_EMIT rowsChanged(m_rows);
    }
}

} // namespace mazhou::app
