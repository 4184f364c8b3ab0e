/*
 * Edits a serial range and checks it on every change. The fields hold the range: range() reads
 * them, source() and message() each try to build a row source from it, and update() puts the
 * outcome into the preview labels, the error line and the accept button. Accepting sends out the
 * range, not the rows built from it.
 */
#include "app/batch/SerialDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace mazhou::app {

SerialDialog::SerialDialog(QWidget* window, const batch::SerialRange& initial)
    : OverlayDialog(window, 420),
      m_pattern(new QLineEdit(initial.pattern)),
      m_from(new QLineEdit(QString::number(initial.from))),
      m_step(new QSpinBox),
      m_count(new QSpinBox),
      m_first(new QLabel),
      m_last(new QLabel),
      m_error(new QLabel),
      m_accept(new QPushButton(u"确定"_s))
{
    setObjectName(u"serialDialog"_s);
    auto* title = new QLabel(u"序列号"_s);
    title->setObjectName(u"dialogTitle"_s);
    auto* hint = new QLabel(u"模板中的一段 # 换成补零的序号，编号（文件名）和内容都是展开后的文字"_s);
    hint->setObjectName(u"dialogLine"_s);
    hint->setWordWrap(true);

    m_pattern->setObjectName(u"serialPattern"_s);
    m_pattern->setPlaceholderText(u"SN-######"_s);
    m_from->setObjectName(u"serialFrom"_s);
    // At most 18 digits, so what is typed fits a qint64, whose largest value has 19 digits; a sign
    // cannot be typed.
    m_from->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{1,18}"_s), m_from));
    m_step->setObjectName(u"serialStep"_s);
    m_step->setRange(1, 1'000'000'000);
    // Clamped as 64 bits before the cast, since a spin box holds an int: a step of 3,000,000,000
    // becomes 1,000,000,000 and 0 becomes 1.
    m_step->setValue(int(std::clamp<qint64>(initial.step, 1, 1'000'000'000)));
    m_count->setObjectName(u"serialCount"_s);
    m_count->setRange(1, int(batch::kMaxSerialCount));
    m_count->setValue(int(std::clamp<qint64>(initial.count, 1, batch::kMaxSerialCount)));
    m_first->setObjectName(u"serialFirst"_s);
    m_last->setObjectName(u"serialLast"_s);
    m_error->setObjectName(u"serialError"_s);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(u"color: #d4380d;"_s);
    // The box keeps its size while the message comes and goes: room for two lines, always.
    m_error->setMinimumHeight(2 * m_error->fontMetrics().lineSpacing() + 4);
    m_error->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The number fields stand as tall as the text fields.
    for (QSpinBox* field : {m_step, m_count})
        field->setMinimumHeight(m_pattern->sizeHint().height());

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(u"模板"_s, m_pattern);
    form->addRow(u"起始值"_s, m_from);
    form->addRow(u"步长"_s, m_step);
    form->addRow(u"数量"_s, m_count);
    form->addRow(u"第一个"_s, m_first);
    form->addRow(u"最后一个"_s, m_last);

    auto* cancel = new QPushButton(u"取消"_s);
    cancel->setObjectName(u"outlineButton"_s);
    m_accept->setObjectName(u"primaryButton"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_accept);

    content()->addWidget(title);
    content()->addWidget(hint);
    content()->addLayout(form);
    content()->addWidget(m_error);
    content()->addLayout(buttons);

    connect(m_pattern, &QLineEdit::textChanged, this, &SerialDialog::update);
    connect(m_from, &QLineEdit::textChanged, this, &SerialDialog::update);
    connect(m_step, &QSpinBox::valueChanged, this, &SerialDialog::update);
    connect(m_count, &QSpinBox::valueChanged, this, &SerialDialog::update);
    connect(cancel, &QPushButton::clicked, this, &SerialDialog::dismiss);
    connect(m_accept, &QPushButton::clicked, this, [this] {
        // The range is checked again at the click, so accepted() goes out only for one that makes
        // rows, whatever the button's state.
        if (!source())
            return;
        Q_EMIT accepted(range());
        dismiss();
    });
    // The fields were filled before their signals were connected, so the preview and the button
    // get their first state from this call.
    update();
}

batch::SerialRange SerialDialog::range() const
{
    bool ok = false;
    const qint64 from = m_from->text().toLongLong(&ok);
    // An empty start field does not parse and goes on as -1, which keeps it apart from a typed 0.
    return {m_pattern->text(), ok ? from : -1, m_step->value(), m_count->value()};
}

std::optional<batch::SerialRowSource> SerialDialog::source() const
{
    Result<batch::SerialRowSource> made = batch::SerialRowSource::make(range());
    if (!made)
        return std::nullopt;
    return std::move(*made);
}

QString SerialDialog::message() const
{
    const Result<batch::SerialRowSource> made = batch::SerialRowSource::make(range());
    return made ? QString() : made.error();
}

// Hides QWidget::update(), so a plain update() in this class refreshes the preview instead of
// scheduling a repaint.
void SerialDialog::update()
{
    const std::optional<batch::SerialRowSource> serials = source();
    m_first->setText(serials ? serials->valueAt(0) : u"—"_s);
    // Indices run from 0, so for a source of 10 rows the last value is valueAt(9).
    m_last->setText(serials ? serials->valueAt(serials->size() - 1) : u"—"_s);
    m_error->setText(message());
    m_accept->setEnabled(serials.has_value());
}

} // namespace mazhou::app
