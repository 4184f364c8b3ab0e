/*
 * Builds the root layout once and then follows the current view. Each view gets a page inside its
 * own scroller in the stack, and both are kept by ViewId. Navigation requests go to AppState,
 * whose currentViewChanged signal leads to showView(), so a click does not switch the page
 * directly. showView() and view state changes both end in refreshHeader().
 */
#include "app/frame/AppFrame.h"

#include "app/AppState.h"
#include "app/frame/HeaderBar.h"
#include "app/frame/NavigationColumn.h"
#include "app/common/ViewContext.h"
#include "app/frame/ViewPages.h"
#include "app/settings/SettingsPanel.h"
#include "app/settings/TypePicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

// The type picker and the settings panel start without a parent; the layouts they are put into
// below give them one.
AppFrame::AppFrame(ViewContext& context, QWidget* parent)
    : QWidget(parent),
      m_context(context),
      m_state(context.state),
      m_header(new HeaderBar(this)),
      m_navigation(new NavigationColumn(this)),
      m_stack(new QStackedWidget(this)),
      m_settingsColumn(new QFrame(this)),
      m_typePicker(new TypePicker(context.state)),
      m_settingsPanel(new SettingsPanel(context))
{
    setObjectName(u"frameRoot"_s);
    setMinimumWidth(1180);

    for (ViewId view : allViews) {
        QWidget* page = createViewPage(view, context);
        auto* scroller = new QScrollArea;
        scroller->setObjectName(u"mainScroll"_s);
        // The page follows the scroller's width, and with the horizontal bar off its content has
        // to fit between the side columns.
        scroller->setWidgetResizable(true);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller->setWidget(page);
        m_stack->addWidget(scroller);
        m_pages.insert(view, page);
        m_scrollers.insert(view, scroller);
    }

    m_settingsColumn->setObjectName(u"settingsColumn"_s);
    m_settingsColumn->setFixedWidth(340);
    auto* settingsLayout = new QVBoxLayout(m_settingsColumn);
    settingsLayout->setContentsMargins(0, 0, 0, 0);
    settingsLayout->addWidget(m_settingsPanel);
    m_navigation->lowerSlot()->insertWidget(0, m_typePicker, 1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_navigation);
    body->addWidget(m_stack, 1);
    body->addWidget(m_settingsColumn);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(m_header);
    root->addLayout(body, 1);

    connect(m_navigation, &NavigationColumn::navigationRequested, &m_state, &AppState::navigate);
    connect(&m_state, &AppState::currentViewChanged, this, &AppFrame::showView);
    // The signal names a view, but refreshHeader() takes no argument and reads the badge and
    // button for the current one.
    connect(&m_state, &AppState::viewStateChanged, this, &AppFrame::refreshHeader);
    connect(m_header, &HeaderBar::clearRequested, &m_state, &AppState::clearCurrentView);
    // The connection above only reports later changes, so the starting view is shown by hand.
    showView(m_state.currentView());
}

QWidget* AppFrame::currentPage() const
{
    return m_pages.value(m_state.currentView());
}

void AppFrame::showView(ViewId view)
{
    m_stack->setCurrentWidget(m_scrollers.value(view));
    m_navigation->showCurrent(view);
    // The picker and the settings column follow one rule, so they appear and vanish together; the
    // stack takes the freed width.
    m_settingsColumn->setVisible(showsSettingsColumn(view));
    m_typePicker->setVisible(showsSettingsColumn(view));
    refreshHeader();
}

void AppFrame::refreshHeader()
{
    m_header->showBadge(m_state.currentBadge());
    m_header->showClearButton(m_state.clearButtonShown(), m_state.clearButtonEnabled());
}

} // namespace mazhou::app
