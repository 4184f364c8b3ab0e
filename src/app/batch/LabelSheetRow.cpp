/*
 * Keeps one label sheet layout and shows it as a line of text between a check box and a button.
 * The button only raises settingsRequested(); a new layout comes in through setSheetLayout(),
 * which rebuilds the full text. showSummary() then cuts that text to the label's width, and does
 * so again on each resize.
 */
#include "app/batch/LabelSheetRow.h"

#include "app/batch/LabelSheetDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

namespace mazhou::app {

LabelSheetRow::LabelSheetRow(QWidget* parent)
    : QWidget(parent),
      m_enabled(new QCheckBox(u"标签纸 PDF"_s, this)),
      m_summary(new QLabel(this)),
      m_settings(new QPushButton(u"设置"_s, this))
{
    setObjectName(u"labelSheetRow"_s);
    m_enabled->setObjectName(u"labelSheetEnabled"_s);
    m_enabled->setToolTip(u"生成时在保存目录另存一个标签纸 PDF（每页多列多行）"_s);
    m_summary->setObjectName(u"fieldHint"_s);
    // Ignored keeps the text out of the row's minimum width; otherwise a long line would stop the
    // row from shrinking.
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_settings->setObjectName(u"outlineButton"_s);
    m_settings->setProperty("batchName", u"labelSettings"_s);
    m_settings->setCursor(Qt::PointingHandCursor);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(m_enabled);
    row->addWidget(m_summary, 1);
    row->addWidget(m_settings);

    connect(m_settings, &QPushButton::clicked, this, &LabelSheetRow::settingsRequested);
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) {
        m_summary->setEnabled(on);
    });
    setSheetLayout(m_layout);
    // toggled() fires only on a change and the box starts unchecked, so the grey state is set by
    // hand.
    m_summary->setEnabled(false);
}

bool LabelSheetRow::isOn() const { return m_enabled->isChecked(); }

void LabelSheetRow::setSheetLayout(const print::LabelSheetLayout& layout)
{
    m_layout = layout;
    m_summaryText = labelSheetSummary(layout);
    m_summary->setToolTip(m_summaryText);
    showSummary();
}

void LabelSheetRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showSummary();
}

void LabelSheetRow::showSummary()
{
    // A narrow window shows the start of the line and "…"; the tooltip has all of it.
    const int room = m_summary->contentsRect().width();
    // The cut starts from m_summaryText, not from the label's own text, so a wider row gets the
    // lost part back.
    m_summary->setText(room > 0 ? m_summary->fontMetrics().elidedText(m_summaryText, Qt::ElideRight, room) : m_summaryText);
}

void LabelSheetRow::setControlsEnabled(bool enabled)
{
    // The tick itself stays, so isOn() answers the same while the controls are off.
    m_enabled->setEnabled(enabled);
    m_settings->setEnabled(enabled);
}

} // namespace mazhou::app
