#pragma once

#include "app/tools/InterfacePost.h"
#include "tools/TextCleaning.h"

#include <QObject>
#include <atomic>
#include <memory>

namespace mazhou::app {

/// Processes the text tool's input on a worker thread, newest request first: at
/// most one job runs; requests made meanwhile are merged into the newest, which
/// runs next. A result whose request was superseded is dropped, so an older text
/// never overwrites the result of a newer one; the job under way is told to stop early
/// (a slow pattern on a large text then gives way to the newest keystroke).
class TextProcessor : public QObject {
    Q_OBJECT
public:
    explicit TextProcessor(QObject* parent = nullptr);

    /// Asks for the result of `input` under `options`; supersedes every earlier request.
    void request(const QString& input, const tools::TextToolOptions& options);

    /// True when the last result delivered answers the newest request.
    bool isSettled() const { return m_delivered == m_generation; }

    /// Computes the newest request here and now (for "复制" and "保存" while a job
    /// is still out) and delivers it; the job under way is then dropped.
    void settleNow();

    quint64 generation() const { return m_generation; }

Q_SIGNALS:
    /// The result of the newest request.
    void resultReady(const mazhou::tools::TextToolResult& result);

private:
    void start();
    void deliver(quint64 generation, const tools::TextToolResult& result);

    InterfacePost m_post;
    QString m_input;
    tools::TextToolOptions m_options;
    quint64 m_generation = 0;   // of the newest request
    quint64 m_delivered = 0;    // of the last result delivered
    bool m_running = false;
    std::shared_ptr<std::atomic_bool> m_stop;   // of the job under way
};

/// Gives the memory the allocator holds but no longer uses back to the system.
void releaseFreedMemory();

} // namespace mazhou::app
