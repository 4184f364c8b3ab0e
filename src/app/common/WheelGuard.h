#pragma once

#include <QObject>

class QCoreApplication;
class QWidget;

namespace mazhou::app {

/// The program's rule for the mouse wheel over value controls: a drop-down, a number field
/// or a slider takes the wheel only when it has the keyboard focus. Otherwise the turn
/// goes to the scroll area that holds it (the page scrolls on), and no value changes under
/// a pointer that is only passing by. Focus no longer comes from the wheel, only from a click or Tab.
class WheelGuard : public QObject {
    Q_OBJECT
public:
    /// Installs the one guard of `application` (again: nothing more happens).
    static void install(QCoreApplication& application);

    /// True when `widget` is a value control the guard looks after.
    static bool guards(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WheelGuard(QObject* parent);
};

} // namespace mazhou::app
