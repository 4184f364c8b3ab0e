/*
 * Lays out a tool page and floats its notice over the foot of what is visible. The notice content
 * comes from `AppState`: a change signal for this view leads to `refreshNotice`, and the close
 * button empties the slot there instead of hiding the widget itself. `placeNotice` recomputes the
 * position after changes of the notice, the page size, the scrolling or the viewport. The
 * enclosing scroll area is looked up on showing, as the page may be put into one after
 * construction.
 */
#include "app/views/ToolViewPage.h"

#include "app/AppState.h"
#include "app/common/ToastWidget.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

constexpr int noticeMaxWidth = 720;
constexpr int noticeMargin = 24; // from the sides and the foot of the visible part

} // namespace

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
    m_body->setSpacing(16);
    column->addLayout(m_body);
    column->addStretch(1);

    // The notice lies over the page, in no layout.
    m_notice->setClosable(true);
    auto* shadow = new QGraphicsDropShadowEffect(m_notice);
    shadow->setBlurRadius(28);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(15, 23, 42, 50));
    m_notice->setGraphicsEffect(shadow);
    connect(m_notice, &ToastWidget::changed, this, &ToolViewPage::placeNotice);
    connect(m_notice, &ToastWidget::closeRequested, this, [this] { m_state.postNotice(m_view, std::nullopt); });

    connect(&m_state, &AppState::viewStateChanged, this, [this](ViewId changed) {
        if (changed == m_view)
            refreshNotice();
    });
    // Picks up a notice posted before this page was built, for which no signal will come.
    refreshNotice();
}

void ToolViewPage::refreshNotice()
{
    m_notice->setToast(m_state.notice(m_view));
}

void ToolViewPage::placeNotice()
{
    // `isHidden` tells whether the notice itself was hidden; `isVisible` would also be false while
    // just the page is out of sight.
    if (m_notice->isHidden())
        return;
    // The part of the page in view: all of it until the page lies in a scroll area.
    QRect area = rect();
    if (m_scroller) {
        const QWidget* viewport = m_scroller->viewport();
        // In page coordinates: a page scrolled down by 300 px has its visible part starting at y
        // 300.
        area = QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size()).intersected(rect());
    }
    // A window narrower than the frame shows only part of it: the notice stays in sight.
    if (const QWidget* top = window(); top != this)
        area = area.intersected(QRect(mapFrom(top, QPoint(0, 0)), top->size()));
    // An area 1000 px wide gives 720, one of 500 gives 452, and one of 150 still gives 160.
    const int width = std::max(160, std::min(noticeMaxWidth, area.width() - 2 * noticeMargin));
    const int height = m_notice->hasHeightForWidth() ? m_notice->heightForWidth(width) : m_notice->sizeHint().height();
    // `QRect::bottom()` is one less than the true edge, hence the 1. In an area 600 px high from y
    // 0, a notice of height 50 starts at 526.
    m_notice->setGeometry(area.left() + (area.width() - width) / 2, area.bottom() + 1 - noticeMargin - height, width,
                          height);
    // Widgets the view adds later would otherwise be stacked above the notice.
    m_notice->raise();
}

void ToolViewPage::followScrolling()
{
    // Stops at the nearest scroll area; ancestors of other types cast to null and the walk goes
    // on.
    for (QWidget* ancestor = parentWidget(); ancestor && !m_scroller; ancestor = ancestor->parentWidget())
        m_scroller = qobject_cast<QAbstractScrollArea*>(ancestor);
    if (!m_scroller)
        return;
    connect(m_scroller->verticalScrollBar(), &QScrollBar::valueChanged, this, &ToolViewPage::placeNotice);
    connect(m_scroller->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ToolViewPage::placeNotice);
    m_scroller->viewport()->installEventFilter(this);
}

bool ToolViewPage::eventFilter(QObject* watched, QEvent* event)
{
    if (m_scroller && watched == m_scroller->viewport() && event->type() == QEvent::Resize)
        placeNotice();
    return QWidget::eventFilter(watched, event);
}

void ToolViewPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeNotice();
}

void ToolViewPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Connects once per scroll area. If that area is destroyed, the `QPointer` becomes null and
    // the next showing searches again.
    if (!m_scroller)
        followScrolling();
    placeNotice();
}

} // namespace mazhou::app
