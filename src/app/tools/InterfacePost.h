#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace mazhou::app {

/// Hands the outcome of work on a worker thread back to the interface thread.
/// Made on the interface thread for a receiver (a view); copies may travel to any
/// thread. A posted function runs on the interface thread only while the receiver
/// still lives, so a view closed during a run never sees its results.
class InterfacePost {
public:
    explicit InterfacePost(QObject* receiver);

    /// Queues `function` for the interface thread. Safe from any thread.
    void operator()(std::function<void()> function) const;

private:
    std::shared_ptr<QObject> m_relay; // lives on the interface thread as long as a copy does
    QPointer<QObject> m_receiver;
};

} // namespace mazhou::app
