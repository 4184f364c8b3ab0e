/*
 * Joins a line edit, a unit label and two arrow buttons into one numeric input. Typing goes
 * through typed, leaving the field or Enter through settle, and arrows, keys and wheel through
 * stepBy; all three meet in announce, the only place that emits valueEdited. showValue writes the
 * current value back into the editor. setValue bypasses announce, so a value set by the program is
 * not reported as an edit.
 */
#include "app/common/NumberField.h"

#include <QWheelEvent>

#include "common/NumberEntry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace mazhou::app {

// `range.min` must not exceed `range.max`, as std::clamp requires; the field starts at the
// minimum.
NumberField::NumberField(Range range, const QString& unit, QWidget* parent)
    : QWidget(parent),
      m_range(range),
      m_value(range.min),
      m_editor(new QLineEdit(this)),
      m_unit(new QLabel(unit, this)),
      m_up(new QToolButton(this)),
      m_down(new QToolButton(this))
{
    setObjectName(u"numberField"_s);
    setAttribute(Qt::WA_StyledBackground);
    setFocusProxy(m_editor);
    m_editor->setObjectName(u"numberEditor"_s);
    m_editor->setFrame(false);
    m_editor->installEventFilter(this);
    m_unit->setObjectName(u"numberUnit"_s);
    m_unit->setVisible(!unit.isEmpty());
    for (QToolButton* arrow : {m_up, m_down}) {
        arrow->setObjectName(u"numberArrow"_s);
        arrow->setAutoRepeat(true);
        // Without focus of their own, the arrows do not take it from the editor when clicked, so a
        // click does not trigger settle.
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setFixedSize(18, 13);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setToolTip(u"增加"_s);
    m_down->setToolTip(u"减少"_s);

    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 2, 2);
    row->setSpacing(4);
    row->addWidget(m_editor, 1);
    row->addWidget(m_unit);
    row->addLayout(arrows);

    // textEdited fires for user input only, so the setText in showValue does not come back through
    // typed.
    connect(m_editor, &QLineEdit::textEdited, this, &NumberField::typed);
    connect(m_editor, &QLineEdit::editingFinished, this, &NumberField::settle);
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
    showValue();
}

void NumberField::setValue(double value)
{
    m_value = value;
    if (!m_editor->hasFocus())
        showValue();
}

void NumberField::typed(const QString& text)
{
    if (const std::optional<double> live = liveNumberValue(text, m_range.min, m_range.max))
        announce(*live);
}

void NumberField::settle()
{
    const bool empty = m_editor->text().trimmed().isEmpty();
    // An empty value of 150 in a range of 0 to 100 settles on 100.
    const double settled = empty && m_emptyValue
        ? std::clamp(*m_emptyValue, m_range.min, m_range.max)
        : committedNumberValue(m_editor->text(), m_value, m_range.min, m_range.max);
    announce(settled);
    showValue();
}

void NumberField::stepBy(int steps)
{
    // A pending typed value counts as the start, as a spin box does.
    const double start = committedNumberValue(m_editor->text(), m_value, m_range.min, m_range.max);
    // From 98 with a step of 5, one step up gives 103, limited to 100.
    announce(std::clamp(start + steps * m_range.step, m_range.min, m_range.max));
    showValue();
}

void NumberField::announce(double value)
{
    if (value == m_value)
        return;
    // Stored before the signal, so a slot that reads value() sees the new number.
    m_value = value;
    Q_EMIT valueEdited(value);
}

void NumberField::showValue()
{
    const QString text = numberFieldText(m_value, m_range.step);
    // Setting equal text again would move the cursor and drop the undo history.
    if (m_editor->text() != text)
        m_editor->setText(text);
}

void NumberField::wheelEvent(QWheelEvent* event)
{
    // Whole notches only: a delta of 240 gives 2, while one of 60 gives 0 and the event is
    // ignored.
    const int notches = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
    if (!m_editor->hasFocus() || notches == 0) {
        event->ignore();
        return;
    }
    stepBy(notches);
    event->accept();
}

bool NumberField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && event->type() == QEvent::Wheel && m_editor->hasFocus()) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return event->isAccepted();
    }
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The frame shows the focus of the editor inside it.
        setProperty("focused", event->type() == QEvent::FocusIn);
        // Style sheet rules on a dynamic property are evaluated again only after a fresh polish.
        style()->unpolish(this);
        style()->polish(this);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace mazhou::app
