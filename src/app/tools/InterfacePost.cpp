#include "app/tools/InterfacePost.h"

#include <QMetaObject>

namespace mazhou::app {

InterfacePost::InterfacePost(QObject* receiver)
    // The last copy may go on a worker thread: the relay is then deleted by its own thread.
    : m_relay(new QObject, [](QObject* relay) { relay->deleteLater(); }), m_receiver(receiver)
{
}

void InterfacePost::operator()(std::function<void()> function) const
{
    QMetaObject::invokeMethod(
        m_relay.get(),
        [receiver = m_receiver, function = std::move(function)] {
            if (receiver)
                function();
        },
        Qt::QueuedConnection);
}

} // namespace mazhou::app
