/*
 * Filters drag events for the whole application and turns those aimed at one window into calls on
 * the current AppState. A visible overlay dialog blocks them first; otherwise the paths of local
 * files are passed on and the event is answered here, so the widget under the pointer does not get
 * it.
 */
#include "app/frame/DropRouter.h"

#include "app/AppState.h"
#include "app/common/OverlayDialog.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace mazhou::app {

namespace {

// URLs that are not local files are left out: two files and one web link give two paths. Null data
// gives an empty list.
QStringList localPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

DropRouter::DropRouter(QWidget* window, std::function<AppState*()> state)
    : QObject(window), m_window(window), m_state(std::move(state))
{
    // Lets drags reach the window where no child widget accepts them.
    m_window->setAcceptDrops(true);
    qApp->installEventFilter(this);
}

DropRouter::~DropRouter()
{
    qApp->removeEventFilter(this);
}

bool DropRouter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::DragLeave && type != QEvent::Drop)
        return false;
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != m_window)
        return false;
    AppState* state = m_state();
    // With no state there is nothing to route to, so the event takes its usual way.
    if (!state)
        return false;
    // A dialog over the window holds everything below it, drops included.
    for (const OverlayDialog* dialog : m_window->findChildren<OverlayDialog*>()) {
        if (dialog->isVisible()) {
            // Ignoring the event refuses the drag, and returning true keeps it from the widgets
            // under the dialog.
            event->ignore();
            return true;
        }
    }

    switch (type) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        state->handleDragEvent(type == QEvent::DragEnter ? DragKind::Enter : DragKind::Over, localPaths(drag->mimeData()));
        // Accept the enter in every case so that leave and drop arrive here too; the
        // cursor shows whether the current view takes files.
        if (viewAcceptsDrops(state->currentView()) && drag->mimeData() && drag->mimeData()->hasUrls())
            drag->acceptProposedAction();
        else if (type == QEvent::DragEnter)
            drag->accept();
        else
            drag->ignore();
        return true;
    }
    case QEvent::DragLeave:
        state->handleDragEvent(DragKind::Leave);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        state->handleDragEvent(DragKind::Drop, localPaths(drop->mimeData()));
        drop->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}

} // namespace mazhou::app
