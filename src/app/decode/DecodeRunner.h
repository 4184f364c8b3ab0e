#pragma once

#include "app/DecoderPageRules.h"

#include <QFutureWatcher>
#include <QObject>
#include <functional>

namespace mazhou::app {

/// Runs one decoding job at a time on a worker thread and reports back on the
/// interface thread: progress, the rows so far, then the outcome. The job keeps
/// running while the person uses other views. Destroying the runner (the program
/// ends, "刷新" rebuilds the views) asks the job to stop after its current slice
/// of images and drops whatever it still reports.
class DecodeRunner : public QObject {
    Q_OBJECT
public:
    using Job = std::function<DecodeRunOutcome(const DecodeRunCallbacks&)>;

    explicit DecodeRunner(QObject* parent = nullptr);
    ~DecodeRunner() override;

    /// Starts `job`; ignored while a job runs.
    void start(Job job);
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    void progressed(int percent);
    /// Every row of the run so far.
    void rowsChanged(const QList<mazhou::decode::RawDecodeResult>& rows);
    void finished(const mazhou::app::DecodeRunOutcome& outcome);

private:
    /// What the worker hands over: new rows, or (last) the outcome.
    struct Report {
        QList<decode::RawDecodeResult> newRows;
        std::optional<DecodeRunOutcome> outcome;
    };
    void takeReports(int begin, int end);

    QFutureWatcher<Report>* m_watcher = nullptr;
    QList<decode::RawDecodeResult> m_rows;
    bool m_running = false;
};

} // namespace mazhou::app
