// App-wide rules of every page: a notice never moves the page's controls, and value
// controls take the mouse wheel only with the focus. Driven in the real main window.
#include "../AppTestSupport.h"

#include "app/AppState.h"
#include "app/ViewId.h"
#include "app/common/NumberField.h"
#include "app/common/ToastWidget.h"
#include "app/common/WheelGuard.h"
#include "app/frame/AppFrame.h"
#include "app/views/ToolViewPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;

namespace {

// Where every enabled button of `page` lies in the window.
QList<QRect> buttonPlaces(QWidget* page, QWidget* window)
{
    QList<QRect> places;
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && !qobject_cast<ToastWidget*>(button->parentWidget()))
            places.append(QRect(button->mapTo(window, QPoint(0, 0)), button->size()));
    }
    return places;
}

// Notches of the wheel over the middle of `widget`, marked as coming from the platform.
void turnWheel(QWidget* widget, int notches)
{
    const QPointF local = QRectF(widget->rect()).center();
    QWheelEvent event(local, widget->mapToGlobal(local), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(PageNotice, ANoticeMovesNoControlOfAnyView)
{
    for (const QSize size : {QSize(1600, 1000), QSize(860, 620)}) {
        test::WindowFixture f;
        f.window->resize(size);
        AppState& state = f.window->state();
        for (ViewId view : {ViewId::SingleGenerator, ViewId::FileDecoder, ViewId::Generator, ViewId::Decoder,
                            ViewId::ImageTools, ViewId::FileRenamer, ViewId::TextTools}) {
            SCOPED_TRACE(viewIdText(view).toStdString() + " at " + std::to_string(size.width()));
            state.navigate(view);
            auto* page = static_cast<ToolViewPage*>(f.window->frame()->page(view));
            // The page settles first (a narrow page turns its cards under each other).
            QList<QRect> before;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                const QList<QRect> now = buttonPlaces(page, f.window.get());
                const bool steady = !now.isEmpty() && now == before;
                before = now;
                return steady;
            }, 2000));
            state.postNotice(view, Toast{Toast::Tone::Error, u"处理失败"_s, u"一段比较长的说明文字，说清楚哪里出了问题。"_s});
            QApplication::processEvents();
            ToastWidget* notice = page->notice();
            ASSERT_TRUE(notice->isVisible());
            EXPECT_EQ(buttonPlaces(page, f.window.get()), before);

            // It lies inside the part of the page in view, and its "×" empties the slot.
            auto* scroller = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
            ASSERT_NE(scroller, nullptr);
            const QRect inView(scroller->viewport()->mapTo(f.window.get(), QPoint(0, 0)), scroller->viewport()->size());
            EXPECT_TRUE(inView.contains(QRect(notice->mapTo(f.window.get(), QPoint(0, 0)), notice->size())));
            notice->closeButton()->click();
            EXPECT_FALSE(state.notice(view).has_value());
            EXPECT_FALSE(notice->isVisible());
            EXPECT_EQ(buttonPlaces(page, f.window.get()), before);
        }
    }
}

TEST(WheelGuard, DropDownsAndNumberFieldsTakeTheWheelOnlyWithTheFocus)
{
    test::WindowFixture f;
    f.window->resize(860, 620);
    f.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    AppState& state = f.window->state();
    state.navigate(ViewId::ImageTools);
    QWidget* page = f.window->frame()->page(ViewId::ImageTools);
    auto* scroller = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
    ASSERT_NE(scroller, nullptr);
    QApplication::processEvents();
    ASSERT_GT(scroller->verticalScrollBar()->maximum(), 0) << "the page must scroll at this size";

    QComboBox* format = nullptr;
    for (QComboBox* box : page->findChildren<QComboBox*>()) {
        if (box->isVisible() && box->isEnabled() && box->count() > 2 && !format)
            format = box; // "输出格式", the first of the settings
    }
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->focusPolicy(), Qt::StrongFocus);
    const int index = format->currentIndex();
    format->clearFocus();

    // Passing over, downwards: the page scrolls on, the choice stays.
    const int scrolled = scroller->verticalScrollBar()->value();
    turnWheel(format, -1);
    EXPECT_EQ(format->currentIndex(), index);
    EXPECT_NE(scroller->verticalScrollBar()->value(), scrolled);
    EXPECT_FALSE(format->hasFocus());

    // With the focus, the wheel changes it.
    format->setFocus();
    turnWheel(format, index > 0 ? 1 : -1);
    EXPECT_NE(format->currentIndex(), index);

    // A number field: no step without the focus, a step with it.
    state.navigate(ViewId::SingleGenerator);
    QApplication::processEvents();
    NumberField* field = nullptr;
    for (NumberField* shown : f.window->findChildren<NumberField*>()) {
        if (shown->isVisible() && !field)
            field = shown;
    }
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(WheelGuard::guards(field));
    const double value = field->value();
    field->editor()->clearFocus();
    turnWheel(field, -1);
    EXPECT_EQ(field->value(), value);
    field->editor()->setFocus();
    turnWheel(field->editor(), field->value() > field->range().min ? -1 : 1);
    EXPECT_NE(field->value(), value);
}
