/*
 * Shows one optional Toast as a row of icon, title and text, and hides itself while there is none.
 * setToast fills in the content, restyles for the tone, shows the widget and emits changed last,
 * so listeners meet the finished notice. The close button merely emits closeRequested; the notice
 * stays until setToast is given an empty value.
 */
#include "app/common/ToastWidget.h"

#include "app/common/Icons.h"
#include "app/common/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

ToastWidget::ToastWidget(QWidget* parent)
    : QFrame(parent), m_icon(new QLabel(this)), m_title(new QLabel(this)), m_text(new QLabel(this)),
      m_close(new QToolButton(this))
{
    setObjectName(u"toast"_s);
    m_title->setObjectName(u"toastTitle"_s);
    m_text->setObjectName(u"toastText"_s);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_icon->setFixedSize(20, 20);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(m_title);
    lines->addWidget(m_text);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addLayout(lines, 1);
    m_close->setObjectName(u"toastClose"_s);
    m_close->setText(u"×"_s);
    m_close->setToolTip(u"关闭通知"_s);
    m_close->setAccessibleName(u"关闭通知"_s);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setAutoRaise(true);
    // Stays hidden until setClosable(true), so a notice has no close button by default.
    m_close->hide();
    row->addWidget(m_close, 0, Qt::AlignTop);
    connect(m_close, &QToolButton::clicked, this, &ToastWidget::closeRequested);
    hide();
}

void ToastWidget::setClosable(bool closable)
{
    m_close->setVisible(closable);
}

void ToastWidget::setToast(const std::optional<Toast>& toast)
{
    m_toast = toast;
    if (!toast) {
        hide();
        Q_EMIT changed();
        return;
    }
    // Warn and Error share the alert icon and differ in its colour.
    const QColor color = toast->tone == Toast::Tone::Success ? palette::success
        : toast->tone == Toast::Tone::Warn                   ? palette::warn
                                                             : palette::error;
    m_icon->setPixmap(iconPixmap(toast->tone == Toast::Tone::Success ? IconKind::CheckCircle : IconKind::AlertCircle,
                                 color, 20, devicePixelRatioF()));
    m_title->setText(toast->title);
    m_text->setText(toast->text);
    m_text->setVisible(!toast->text.isEmpty());
    // The sheet matches tone at polish time, so the new value shows only after a repolish. The two
    // labels need their own, because rules such as #toast[tone="error"] #toastTitle depend on the
    // parent's property.
    setProperty("tone", toneText(toast->tone));
    style()->unpolish(this);
    style()->polish(this);
    for (QWidget* child : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_text)}) {
        style()->unpolish(child);
        style()->polish(child);
    }
    show();
    Q_EMIT changed();
}

} // namespace mazhou::app
