#include "app/batch/BatchTasks.h"

#include "batch/BatchRun.h"

#include <QPromise>

#include <climits>

namespace mazhou::app {

BatchRunner::BatchRunner(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::progressValueChanged, this, [this](int done) {
        Q_EMIT progressed(done, m_total);
    });
    connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] {
        if (m_watcher.future().resultCount() > 0)
            Q_EMIT finished(m_watcher.result());
    });
}

void BatchRunner::start(QList<batch::BatchRow> rows, render::SymbologyDef symbology, config::GeneratorConfig config)
{
    if (isRunning())
        return;
    m_total = rows.size();
    const QString outputDir = config.outputDir;
    batch::BatchRun run(std::move(rows), std::move(symbology), std::move(config), outputDir);
    const int total = int(std::min<qsizetype>(m_total, INT_MAX));
    m_watcher.setFuture(QtConcurrent::run([run = std::move(run), total](QPromise<batch::BatchOutcome>& promise) {
        promise.setProgressRange(0, total);
        batch::BatchOutcome outcome = run.run([&promise](int, qsizetype done, qsizetype) {
            promise.setProgressValue(int(done));
        });
        promise.addResult(std::move(outcome));
    }));
}

} // namespace mazhou::app
