#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace mazhou::app {

class AppState;

/// The window's subscription to file drag-and-drop: every drag entering, moving
/// over, leaving or dropped anywhere in the window goes to the state's drop
/// routing (text fields do not take dropped files themselves).
class DropRouter : public QObject {
    Q_OBJECT
public:
    /// `state` is asked each time, since "刷新" replaces the state.
    DropRouter(QWidget* window, std::function<AppState*()> state);
    ~DropRouter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    std::function<AppState*()> m_state;
};

} // namespace mazhou::app
