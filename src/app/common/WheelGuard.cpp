#include "app/common/WheelGuard.h"

#include "app/common/NumberField.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>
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
        // Not for the control: the turn goes to the scroll area that holds it, as if the
        // pointer were over the page itself (outwards while one cannot scroll further).
        const auto* wheel = static_cast<QWheelEvent*>(event);
        for (QWidget* ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            auto* area = qobject_cast<QAbstractScrollArea*>(ancestor);
            if (!area)
                continue;
            QWidget* viewport = area->viewport();
            QWheelEvent passed(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                               wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                               wheel->phase(), wheel->inverted(), wheel->source());
            passed.ignore();
            QCoreApplication::sendEvent(viewport, &passed);
            if (passed.isAccepted())
                break;
        }
        event->accept();
        return true;
    }
    return false;
}

} // namespace mazhou::app
