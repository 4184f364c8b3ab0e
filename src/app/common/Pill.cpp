/*
 * Styles a label by its tone: setTone stores it as a property and polishes again so that style
 * sheet rules pick it up.
 */
#include "app/common/Pill.h"

#include <QStyle>

using namespace Qt::StringLiterals;

namespace mazhou::app {

Pill::Pill(const QString& text, StatusBadge::Tone tone, QWidget* parent) : QLabel(text, parent)
{
    setObjectName(u"pill"_s);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_tone = tone == StatusBadge::Tone::Idle ? StatusBadge::Tone::Busy : StatusBadge::Tone::Idle; // force a polish
    setTone(tone);
}

void Pill::setTone(StatusBadge::Tone tone)
{
    if (tone == m_tone)
        return;
    m_tone = tone;
    // The property must change before the polish, which reads it.
    setProperty("tone", toneText(tone));
    style()->unpolish(this);
    style()->polish(this);
}

void Pill::showBadge(const StatusBadge& badge)
{
    setText(badge.text);
    setTone(badge.tone);
}

} // namespace mazhou::app
