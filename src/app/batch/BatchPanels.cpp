/*
 * Lays out the data card and the failure panel of the batch view. Neither works out its own state:
 * the caller passes the pre-flight line and the failure count through the two show methods, and
 * both parts stay hidden until there is something to tell. A click on the export button only
 * leaves as a signal.
 */
#include "app/batch/BatchPanels.h"

#include "app/batch/BatchTable.h"
#include "app/common/Icons.h"
#include "app/common/Theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

BatchDataCard::BatchDataCard(QWidget* parent)
    : Card(u"数据预览"_s, parent),
      m_skipHeader(new QCheckBox(u"首行是表头"_s, this)),
      m_summary(new QLabel(this)),
      m_table(new BatchTableView(this))
{
    m_skipHeader->setObjectName(u"batchSkipHeader"_s);
    m_skipHeader->setToolTip(u"勾选后不把第一行当作数据"_s);
    addHeaderWidget(m_skipHeader);
    auto* description = new QLabel(u"文件名、内容与校验状态"_s, this);
    description->setObjectName(u"fieldNote"_s);
    m_summary->setObjectName(u"batchPreflightSummary"_s);
    m_summary->hide();
    m_table->setMinimumHeight(300);
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    line->addWidget(description);
    line->addWidget(m_summary);
    line->addStretch(1);
    body()->addLayout(line);
    // The stretch of 1 gives the table the spare height of the card; the line above it keeps its
    // natural height.
    body()->addWidget(m_table, 1);
}

// `failing` is a dynamic property for the style sheet to select on. Qt does not re-evaluate such
// selectors when a property changes, so the label is unpolished and polished after the new value
// is set; without that it would keep its former look.
void BatchDataCard::showPreflightSummary(const QString& summary, bool failing)
{
    m_summary->setText(summary);
    m_summary->setProperty("failing", failing);
    m_summary->style()->unpolish(m_summary);
    m_summary->style()->polish(m_summary);
    m_summary->setVisible(!summary.isEmpty());
}

BatchFailurePanel::BatchFailurePanel(QWidget* parent)
    : QFrame(parent), m_text(new QLabel(this)), m_export(new QPushButton(u"导出"_s, this))
{
    setObjectName(u"batchFailurePanel"_s);
    setAttribute(Qt::WA_StyledBackground);
    auto* icon = new QLabel(this);
    icon->setPixmap(iconPixmap(IconKind::AlertCircle, palette::error, 20, devicePixelRatioF()));
    icon->setFixedSize(20, 20);
    auto* title = new QLabel(u"失败明细"_s, this);
    title->setObjectName(u"batchFailureTitle"_s);
    m_text->setObjectName(u"batchFailureText"_s);
    m_export->setObjectName(u"outlineButton"_s);
    m_export->setIcon(lineIcon(IconKind::Download, palette::text));
    m_export->setToolTip(u"把失败的行导出为 Excel 工作簿"_s);
    m_export->setCursor(Qt::PointingHandCursor);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(title);
    lines->addWidget(m_text);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(lines, 1);
    row->addWidget(m_export, 0, Qt::AlignVCenter);
    connect(m_export, &QPushButton::clicked, this, &BatchFailurePanel::exportRequested);
    // An explicit hide also keeps the panel out of sight when its parent is shown; showFailures
    // brings it up.
    hide();
}

// A count of 0 hides the whole panel, whatever `exportEnabled` says; with failures the panel shows
// even if the button is disabled.
void BatchFailurePanel::showFailures(qsizetype count, bool exportEnabled)
{
    m_text->setText(failureSummaryText(count));
    m_export->setEnabled(exportEnabled);
    setVisible(count > 0);
}

} // namespace mazhou::app
