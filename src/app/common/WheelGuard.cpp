#include "app/common/WheelGuard.h"

#include "app/common/NumberField.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace mazhou::app {

WheelGuard::WheelGuard(QObject* parent) : QObject(parent)
{
    setObjectName(u"wheelGuard"_s);
}

void WheelGuard::install(QCoreApplication& application)
{
    if (application.findChild<WheelGuard*>(u"wheelGuard"_s, Qt::FindDirectChildrenOnly))
        return;
    application.installEventFilter(new WheelGuard(&application));
}

bool WheelGuard::guards(const QWidget* widget)
{
    if (qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const NumberField*>(widget))
        return true;
    // Scroll bars are sliders too, and are for the wheel.
    return qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Polish && guards(widget)) {
        // A wheel turn would give these the focus before anything else sees it.
        if (widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    // A number field has its focus in the editor inside it.
    const bool focused = widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget());
    if (event->type() == QEvent::Wheel && guards(widget) && !focused) {
        // Not taken here: the application hands the turn on to the parent.
        event->ignore();
        return true;
    }
    return false;
}

} // namespace mazhou::app
