#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include <QMenu>
class QWidget;

namespace mazhou::app {

/// Replaces every context menu inside the window (text fields included) with the
/// program's own: "刷新", and "检查" when the build is a debug build. The menu opens at
/// the pointer, moved to stay 8 px inside the window, and closes on a choice, a click
/// elsewhere, Escape or when the window loses focus.
class ContextMenuController : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> refresh;
        std::function<void()> inspect;
        std::function<bool()> inspectEnabled;
    };
    ContextMenuController(QWidget* window, Actions actions);
    ~ContextMenuController() override;

    /// The menu while it is open, else nullptr.
    QMenu* openMenu() const { return m_menu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openAt(const QPoint& globalPosition);

    QWidget* m_window;
    Actions m_actions;
    QPointer<QMenu> m_menu;
};

} // namespace mazhou::app
