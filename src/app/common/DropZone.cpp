/*
 * Builds a frame with a centred column: an optional caption, an icon, a summary, a hint and a
 * button. A click on the button goes out as chooseRequested(); the summary text and the highlight
 * are set through setSummary() and setHighlighted().
 */
#include "app/common/DropZone.h"

#include "app/common/Icons.h"
#include "app/common/Theme.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

DropZone::DropZone(const QString& caption, const QString& hint, const QString& buttonText, QWidget* parent)
    : QFrame(parent), m_summary(new QLabel(this)), m_button(new QPushButton(buttonText, this))
{
    setObjectName(u"dropZone"_s);
    setAttribute(Qt::WA_StyledBackground);
    setMinimumHeight(150);
    auto* icon = new QLabel(this);
    icon->setObjectName(u"dropIcon"_s);
    icon->setPixmap(iconPixmap(IconKind::Upload, palette::primary, 30));
    icon->setAlignment(Qt::AlignCenter);
    m_summary->setObjectName(u"dropSummary"_s);
    m_summary->setAlignment(Qt::AlignCenter);
    m_summary->setWordWrap(true);
    auto* hintLabel = new QLabel(hint, this);
    hintLabel->setObjectName(u"dropHint"_s);
    hintLabel->setAlignment(Qt::AlignCenter);
    m_button->setObjectName(u"secondaryButton"_s);
    m_button->setCursor(Qt::PointingHandCursor);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(6);
    // An empty caption adds no label, so the icon moves to the top without a gap.
    if (!caption.isEmpty()) {
        auto* captionLabel = new QLabel(caption, this);
        captionLabel->setObjectName(u"dropCaption"_s);
        captionLabel->setAlignment(Qt::AlignCenter);
        column->addWidget(captionLabel);
    }
    column->addWidget(icon);
    column->addWidget(m_summary);
    column->addWidget(hintLabel);
    column->addSpacing(6);
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    connect(m_button, &QPushButton::clicked, this, &DropZone::chooseRequested);
}

void DropZone::setSummary(const QString& text)
{
    m_summary->setText(text);
}

void DropZone::setHighlighted(bool highlighted)
{
    // Repeated calls with the same state stop here, which spares the restyling below.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    // A style sheet can select on this dynamic property, but Qt does not apply such rules anew
    // when it changes. unpolish() and polish() make it do so, and the property must be set before
    // them.
    setProperty("highlighted", highlighted);
    style()->unpolish(this);
    style()->polish(this);
}

} // namespace mazhou::app
