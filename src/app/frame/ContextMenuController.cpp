/*
 * Catches context menu events across the application and shows its own menu for one window.
 * eventFilter() picks the events that belong to that window, and openAt() builds a fresh menu each
 * time, whose entries run the callbacks given at construction. The menu deletes itself on closing
 * and the QPointer then turns null, which the other methods rely on.
 */
#include "app/frame/ContextMenuController.h"

#include "app/MenuPlacement.h"
#include "app/common/Icons.h"
#include "app/common/Theme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace mazhou::app {

ContextMenuController::ContextMenuController(QWidget* window, Actions actions)
    : QObject(window), m_window(window), m_actions(std::move(actions))
{
    qApp->installEventFilter(this);
    // The menu goes when the window loses the focus to another program or window.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        if (!m_menu)
            return;
        // The menu is a window itself and may take the focus, so its own handle and the main
        // window's both leave it open.
        if (!focused || (focused != m_menu->windowHandle() && focused != m_window->windowHandle()))
            m_menu->close();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (m_menu && state != Qt::ApplicationActive)
            m_menu->close();
    });
}

ContextMenuController::~ContextMenuController()
{
    qApp->removeEventFilter(this);
    delete m_menu;
}

bool ContextMenuController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Widgets in other top-level windows keep their own menus; for this window, returning true
    // below stops the widget from opening one.
    if (widget->window() != m_window)
        return false;
    openAt(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
}

void ContextMenuController::openAt(const QPoint& globalPosition)
{
    // An earlier menu may still be open; if it has closed, the pointer is null and the delete does
    // nothing.
    delete m_menu;
    m_menu = new QMenu(m_window);
    m_menu->setObjectName(u"contextMenu"_s);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    const QColor ink(0x34, 0x40, 0x54);
    QAction* refresh = m_menu->addAction(lineIcon(IconKind::RefreshCcw, ink, palette::primary), u"刷新"_s);
    connect(refresh, &QAction::triggered, this, [this] {
        if (m_actions.refresh)
            m_actions.refresh();
    });
    // Asked at each opening, so a later change of the flag takes effect.
    if (m_actions.inspectEnabled && m_actions.inspectEnabled()) {
        QAction* inspect = m_menu->addAction(lineIcon(IconKind::Search, ink, palette::primary), u"检查"_s);
        connect(inspect, &QAction::triggered, this, [this] {
            if (m_actions.inspect)
                m_actions.inspect();
        });
    }
    // The size is needed before the menu is shown, so its style is applied first. placeMenu() gets
    // window coordinates, hence the mapping there and back.
    m_menu->ensurePolished();
    const QSize size = m_menu->sizeHint();
    const QPoint local = m_window->mapFromGlobal(globalPosition);
    const QPoint placed = placeMenu(m_window->rect(), size, local);
    m_menu->popup(m_window->mapToGlobal(placed));
}

} // namespace mazhou::app
