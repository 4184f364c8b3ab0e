/*
 * Lays a dimming widget over its window and centres a box on it. The constructor leaves it hidden,
 * so content() can be filled before open shows it. The overlay takes the mouse, key and Tab input
 * that its box does not use, and an event filter on the window keeps it at the window's size.
 * dismiss emits closed once and then closes, which also deletes the object.
 */
#include "app/common/OverlayDialog.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

OverlayDialog::OverlayDialog(QWidget* window, int boxWidth)
    : QWidget(window), m_box(new QFrame(this)), m_content(new QVBoxLayout(m_box))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    m_box->setObjectName(u"overlayBox"_s);
    m_box->setFixedWidth(boxWidth);
    m_content->setContentsMargins(24, 22, 24, 22);
    m_content->setSpacing(14);
    auto* shadow = new QGraphicsDropShadowEffect(m_box);
    shadow->setBlurRadius(40);
    shadow->setOffset(0, 12);
    shadow->setColor(QColor(15, 23, 42, 60));
    m_box->setGraphicsEffect(shadow);
    window->installEventFilter(this);
    hide();
}

void OverlayDialog::open()
{
    // placeBox centres within the overlay's own size, so the geometry comes first.
    setGeometry(parentWidget()->rect());
    placeBox();
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
}

void OverlayDialog::dismiss()
{
    if (m_dismissed)
        return;
    // Deletion is deferred, so a second call can still arrive; the flag keeps closed from being
    // emitted twice.
    m_dismissed = true;
    Q_EMIT closed();
    close();
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        placeBox();
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(15, 23, 42, 110));
}

void OverlayDialog::mousePressEvent(QMouseEvent* event)
{
    // A press the box leaves unhandled also arrives here, hence the test against its geometry.
    if (m_closable && !m_box->geometry().contains(event->position().toPoint()))
        dismiss();
    event->accept();
}

void OverlayDialog::keyPressEvent(QKeyEvent* event)
{
    if (m_closable && event->key() == Qt::Key_Escape)
        dismiss();
    event->accept();
}

bool OverlayDialog::focusNextPrevChild(bool next)
{
    QList<QWidget*> stops;
    for (QWidget* child : m_box->findChildren<QWidget*>()) {
        if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() && child->isVisibleTo(this))
            stops.append(child);
    }
    if (stops.isEmpty()) {
        setFocus(Qt::TabFocusReason);
        return true;
    }
    const qsizetype current = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    // With three stops, going back from 0 gives (0 + 2) % 3 = 2; with the focus on none of them,
    // -1 selects the first or last.
    const qsizetype target = current < 0 ? (next ? 0 : count - 1) : (current + (next ? 1 : count - 1)) % count;
    stops[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void OverlayDialog::placeBox()
{
    m_box->adjustSize();
    const QSize size = m_box->sizeHint().boundedTo(this->size() - QSize(32, 32));
    // In an overlay 800 high, a hint of 900 is cut to 768, which leaves 16 above and below.
    m_box->resize(m_box->width(), std::max(size.height(), m_box->minimumSizeHint().height()));
    m_box->move((width() - m_box->width()) / 2, std::max(16, (height() - m_box->height()) / 2));
}

} // namespace mazhou::app
