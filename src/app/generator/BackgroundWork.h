#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <type_traits>
#include <utility>

namespace mazhou::app {

/// Runs `work` on the worker pool and hands its result to `done` on the interface
/// thread, as long as `context` still exists (a closed view drops the result).
template <typename Work, typename Done>
void runInBackground(QObject* context, Work&& work, Done&& done)
{
    using Value = std::invoke_result_t<std::decay_t<Work>>;
    auto* watcher = new QFutureWatcher<Value>(context);
    QObject::connect(watcher, &QFutureWatcher<Value>::finished, context,
                     [watcher, done = std::forward<Done>(done)]() mutable {
                         watcher->deleteLater();
                         done(watcher->result());
                     });
    watcher->setFuture(QtConcurrent::run(std::forward<Work>(work)));
}

} // namespace mazhou::app
