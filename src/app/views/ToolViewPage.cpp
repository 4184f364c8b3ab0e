#include "app/views/ToolViewPage.h"

#include "app/AppState.h"
#include "app/common/ToastWidget.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

ToolViewPage::ToolViewPage(AppState& state, ViewId view, QWidget* parent)
    : QWidget(parent), m_state(state), m_view(view), m_notice(new ToastWidget(this)), m_body(new QVBoxLayout)
{
    setObjectName(u"view-"_s + viewIdText(view));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 28, 32, 32);
    column->setSpacing(16);
    auto* title = new QLabel(navigationLabel(view), this);
    title->setObjectName(u"viewTitle"_s);
    column->addWidget(title);
    column->addWidget(m_notice);
    m_body->setSpacing(16);
    column->addLayout(m_body);
    column->addStretch(1);

    connect(&m_state, &AppState::viewStateChanged, this, [this](ViewId changed) {
        if (changed == m_view)
            refreshNotice();
    });
    refreshNotice();
}

void ToolViewPage::moveNoticeTo(QVBoxLayout* layout, int index)
{
    if (QWidget* holder = m_notice->parentWidget(); holder && holder->layout())
        holder->layout()->removeWidget(m_notice);
    layout->insertWidget(index, m_notice);
}

void ToolViewPage::refreshNotice()
{
    m_notice->setToast(m_state.notice(m_view));
}

} // namespace mazhou::app
