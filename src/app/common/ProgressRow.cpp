/*
 * Pairs a slim bar with a separate percent label and sets both through one call.
 */
#include "app/common/ProgressRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace mazhou::app {

ProgressRow::ProgressRow(QWidget* parent) : QWidget(parent), m_bar(new QProgressBar(this)), m_percent(new QLabel(this))
{
    setObjectName(u"progressRow"_s);
    m_bar->setObjectName(u"progressBar"_s);
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(8);
    m_percent->setObjectName(u"progressPercent"_s);
    // Reserves room so that the bar keeps its length as the text grows from 0% to 100%.
    m_percent->setMinimumWidth(44);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(m_bar, 1);
    row->addWidget(m_percent);
    // A new bar holds -1 until a value is set; this makes progress() start at 0.
    setProgress(0);
}

void ProgressRow::setProgress(int percent)
{
    // QProgressBar ignores values outside its range while the label prints any number, so callers
    // must keep to the range.
    m_bar->setValue(percent);
    m_percent->setText(QString::number(percent) + u'%');
}

int ProgressRow::progress() const
{
    return m_bar->value();
}

} // namespace mazhou::app
