/*
 * Exercises the main window's frame from outside: navigation, header, notices, context menu, file
 * drops, bridge commands and the inspection window. The tests either change AppState or send
 * widget events, then read the widgets and the state, so both directions between the two are
 * covered. Each test builds its own WindowFixture and shares nothing with the next; the restart
 * test passes one data folder to two fixtures in turn. A reload can replace the AppState object,
 * so tests that reload ask the window for its state again instead of keeping a reference.
 */
#include "AppTestSupport.h"

#include "app/AppState.h"
#include "app/common/ToastWidget.h"
#include "app/frame/AppFrame.h"
#include "app/frame/ContextMenuController.h"
#include "app/frame/HeaderBar.h"
#include "app/frame/InspectWindow.h"
#include "app/frame/NavigationColumn.h"
#include "app/home/HomeCard.h"
#include "app/views/ToolViewPage.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;
using mazhou::test::WindowFixture;

namespace {

HeaderBar* header(const WindowFixture& f)
{
    return f.window->frame()->header();
}

ToolViewPage* page(const WindowFixture& f, ViewId view)
{
    // The cast gives null when the page is of another class, and callers use the result unchecked,
    // so ask for tool views only.
    return qobject_cast<ToolViewPage*>(f.window->frame()->page(view));
}

void clickNavigation(const WindowFixture& f, ViewId view)
{
    // Clicks the real entry instead of calling navigate, so the wiring from button to state is
    // tested too.
    QTest::mouseClick(f.window->frame()->navigation()->entry(view), Qt::LeftButton);
}

} // namespace

TEST(Frame, OneWindowWithTheHomeViewTheEightEntriesAndTheSevenCards)
{
    WindowFixture f;
    MainWindow& window = *f.window;
    EXPECT_EQ(window.windowTitle(), u"码舟"_s);
    EXPECT_EQ(window.minimumSize(), QSize(860, 620));
    EXPECT_EQ(window.size(), QSize(1120, 760));
    // The frame's minimum of 1180 is wider than both the smallest window, 860, and the initial
    // one, 1120; it does not shrink along with the window.
    EXPECT_GE(window.frame()->minimumWidth(), 1180);
    EXPECT_EQ(window.state().currentView(), ViewId::Home);

    const QStringList labels{u"首页"_s, u"二维码生成器"_s, u"二维码解码器"_s, u"批量生码"_s,
                             u"批量解码"_s, u"图片批量压缩"_s, u"文件改名"_s, u"文本清洗与提取"_s};
    // The loop runs over allViews and reads `labels` at the same position, so a view added there
    // needs its label at the matching place in this list.
    for (std::size_t i = 0; i < allViews.size(); ++i)
        EXPECT_EQ(window.frame()->navigation()->entry(allViews[i])->text(), labels[int(i)]);
    EXPECT_TRUE(window.frame()->navigation()->entry(ViewId::Home)->isChecked());

    const QList<HomeCard*> cards = window.frame()->page(ViewId::Home)->findChildren<HomeCard*>();
    // An assertion, because the loop below indexes seven cards; a shorter list would be read past
    // its end.
    ASSERT_EQ(cards.size(), 7);
    const ViewId targets[] = {ViewId::SingleGenerator, ViewId::FileDecoder, ViewId::Generator, ViewId::Decoder,
                              ViewId::ImageTools, ViewId::FileRenamer, ViewId::TextTools};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(cards[i]->target(), targets[i]);
    // Every illustration was found in the resources.
    for (HomeCard* card : cards) {
        // A picture that could not be loaded leaves a null pixmap, so one label with a real pixmap
        // is enough to show that the card's resource was found.
        const QList<QLabel*> labelsOfCard = card->findChildren<QLabel*>();
        EXPECT_TRUE(std::ranges::any_of(labelsOfCard, [](QLabel* l) { return !l->pixmap().isNull(); })) << card->accessibleName().toStdString();
    }

    EXPECT_FALSE(header(f)->clearButton()->isVisible());
    EXPECT_EQ(header(f)->badge()->text(), u"首页"_s);
    EXPECT_FALSE(window.frame()->settingsColumn()->isVisible());
}

TEST(Frame, NavigationKeepsEveryViewsState)
{
    WindowFixture f;
    AppState& state = f.window->state();
    clickNavigation(f, ViewId::TextTools);
    EXPECT_EQ(state.currentView(), ViewId::TextTools);
    // View data and the notice are kept apart in the state; both are set here so that the return
    // to this view can check each of them.
    state.changeView(ViewId::TextTools, [](ViewStates& views) { views.textTools.input = u"行一\n行二"_s; });
    state.postNotice(ViewId::TextTools, Toast{Toast::Tone::Success, u"已复制"_s, u"2 行"_s});

    // A home card opens its view; the generator views get the settings column.
    clickNavigation(f, ViewId::Home);
    QList<HomeCard*> cards = f.window->frame()->page(ViewId::Home)->findChildren<HomeCard*>();
    // The first card leads to SingleGenerator, by the card order checked in the test above.
    QTest::mouseClick(cards.front(), Qt::LeftButton);
    EXPECT_EQ(state.currentView(), ViewId::SingleGenerator);
    EXPECT_TRUE(f.window->frame()->navigation()->entry(ViewId::SingleGenerator)->isChecked());
    EXPECT_TRUE(f.window->frame()->settingsColumn()->isVisible());
    EXPECT_EQ(header(f)->badge()->text(), u"待生成"_s);

    clickNavigation(f, ViewId::TextTools);
    EXPECT_FALSE(f.window->frame()->settingsColumn()->isVisible());
    EXPECT_EQ(state.views().textTools.input, u"行一\n行二"_s);
    ToastWidget* notice = page(f, ViewId::TextTools)->notice();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->toast()->title, u"已复制"_s);
}

TEST(Frame, HeaderShowsEachViewsBadgeWithItsTone)
{
    WindowFixture f;
    AppState& state = f.window->state();
    // Each row pairs a state with the badge it must give. In row 2 one result has content and the
    // other an error, hence "1/2" and "warn"; in row 1 a running decode at 45 gives "45%" and
    // "busy".
    struct Case {
        ViewId view;
        std::function<void(ViewStates&)> arrange;
        QString text;
        QString tone;
    } cases[] = {
        /* 1 */ {ViewId::FileDecoder, [](ViewStates& v) { v.fileDecoder.run.decoding = true; v.fileDecoder.run.progress = 45; }, u"45%"_s, u"busy"_s},
        /* 2 */ {ViewId::Decoder, [](ViewStates& v) { v.decoder.run.results = {{u"a"_s, u"/a"_s, u"qrcode"_s, u"1"_s, {}}, {u"b"_s, u"/b"_s, {}, {}, u"未识别到内容"_s}}; }, u"1/2"_s, u"warn"_s},
        /* 3 */ {ViewId::SingleGenerator, [](ViewStates& v) { v.singleGenerator.previewError = u"内容为空"_s; }, u"生成失败"_s, u"error"_s},
        /* 4 */ {ViewId::ImageTools, [](ViewStates& v) {
            tools::ImageToolResult done;
            done.path = u"/a.png"_s;
            // A result with output bytes and no error counts as done, so this one picture gives
            // "1/1" with the success tone.
            done.outputBytes = 100;
            v.imageTools.results = {done};
        }, u"1/1"_s, u"success"_s},
        /* 5 */ {ViewId::FileRenamer, [](ViewStates&) {}, u"待选择"_s, u"idle"_s},
        /* 6 */ {ViewId::Generator, [](ViewStates& v) { v.generator.badge = batchIdleBadge(12); }, u"12 行"_s, u"success"_s},
    };
    for (const Case& row : cases) {
        // All rows share one window, and earlier states are left as they are. FileRenamer in row 5
        // must therefore read idle although FileDecoder is still marked as decoding: the badge has
        // to come from the view on show.
        clickNavigation(f, row.view);
        state.changeView(row.view, row.arrange);
        EXPECT_EQ(header(f)->badge()->text(), row.text) << viewIdText(row.view).toStdString();
        EXPECT_EQ(header(f)->badge()->property("tone").toString(), row.tone) << viewIdText(row.view).toStdString();
    }
}

TEST(Frame, ClearButtonFollowsItsRules)
{
    WindowFixture f;
    AppState& state = f.window->state();
    QPushButton* clear = header(f)->clearButton();
    clickNavigation(f, ViewId::TextTools);
    state.changeView(ViewId::TextTools, [](ViewStates& v) { v.textTools.input = u"abc"_s; });
    state.postNotice(ViewId::TextTools, Toast{Toast::Tone::Warn, u"提示"_s, QString()});
    EXPECT_TRUE(clear->isVisible());
    EXPECT_TRUE(clear->isEnabled());

    // A batch run elsewhere disables it; clicking then does nothing.
    state.changeView(ViewId::Generator, [](ViewStates& v) { v.generator.running = true; });
    // The running flag belongs to Generator while TextTools is on show, so the button must follow
    // more than the current view's state.
    EXPECT_FALSE(clear->isEnabled());
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(state.views().textTools.input, u"abc"_s);

    state.changeView(ViewId::Generator, [](ViewStates& v) { v.generator.running = false; });
    EXPECT_TRUE(clear->isEnabled());
    // One click empties the view's input and takes its notice away as well.
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(state.views().textTools.input.isEmpty());
    EXPECT_FALSE(page(f, ViewId::TextTools)->notice()->isVisible());

    clickNavigation(f, ViewId::Home);
    EXPECT_FALSE(clear->isVisible());
}

TEST(Frame, ANewNoticeReplacesTheOldOne)
{
    WindowFixture f;
    AppState& state = f.window->state();
    clickNavigation(f, ViewId::ImageTools);
    ToastWidget* notice = page(f, ViewId::ImageTools)->notice();
    state.postNotice(ViewId::ImageTools, Toast{Toast::Tone::Success, u"压缩完成"_s, u"3 张"_s});
    state.postNotice(ViewId::ImageTools, Toast{Toast::Tone::Error, u"压缩失败"_s, u"图片加载失败"_s});
    // The page keeps one toast widget and changes its content, which is why the `notice` pointer
    // fetched before the first post still serves after the second.
    EXPECT_EQ(page(f, ViewId::ImageTools)->findChildren<ToastWidget*>().size(), 1);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->toast()->title, u"压缩失败"_s);
    EXPECT_EQ(notice->property("tone").toString(), u"error"_s);
    // Other views' slots are untouched.
    EXPECT_FALSE(state.notice(ViewId::FileRenamer));
    // Posting nullopt empties the slot, and an empty slot hides the widget.
    state.postNotice(ViewId::ImageTools, std::nullopt);
    EXPECT_FALSE(notice->isVisible());
}

TEST(ContextMenu, ReplacesTextFieldMenusAndStaysInsideTheWindow)
{
    WindowFixture f;
    MainWindow& window = *f.window;
    clickNavigation(f, ViewId::TextTools);
    // A line edit is used because Qt gives it a context menu of its own, which the window has to
    // replace. The layout hands its ownership to the page.
    auto* field = new QLineEdit;
    page(f, ViewId::TextTools)->body()->addWidget(field);
    field->show();

    // A right click near the bottom-right corner.
    const QPoint corner(window.width() - 3, window.height() - 3);
    QWidget* target = window.childAt(corner);
    ASSERT_NE(target, nullptr);
    // The event needs the position twice: in the target's own coordinates, hence mapFrom, and on
    // the screen.
    QContextMenuEvent nearCorner(QContextMenuEvent::Mouse, target->mapFrom(&window, corner), window.mapToGlobal(corner));
    QApplication::sendEvent(target, &nearCorner);
    QMenu* menu = window.contextMenu()->openMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
    // The menu must keep 8 pixels from each edge. For a window of 1120 x 760 at the screen's
    // origin the allowed area runs from (8, 8) to (1111, 751), while the click is at (1117, 757),
    // so a menu opened right at the pointer would fail.
    const QRect inside = QRect(window.mapToGlobal(QPoint(0, 0)), window.size()).adjusted(8, 8, -8, -8);
    EXPECT_TRUE(inside.contains(menu->geometry())) << menu->geometry().x() << "," << menu->geometry().y();

    QStringList entries;
    for (QAction* action : menu->actions())
        entries << action->text();
    EXPECT_EQ(entries, (host::isDebugBuild() ? QStringList{u"刷新"_s, u"检查"_s} : QStringList{u"刷新"_s}));

    // Escape closes it.
    QTest::keyClick(menu, Qt::Key_Escape);
    // A closed menu may be deleted or just hidden, and either is accepted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.contextMenu()->openMenu() || !window.contextMenu()->openMenu()->isVisible(); }, 2000));

    // A text field's own menu never shows: ours does.
    QContextMenuEvent onField(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &onField);
    ASSERT_NE(window.contextMenu()->openMenu(), nullptr);
    // The object name tells the window's menu from the one a line edit would open.
    EXPECT_EQ(window.contextMenu()->openMenu()->objectName(), u"contextMenu"_s);
    window.contextMenu()->openMenu()->close();
}

TEST(ContextMenu, RefreshKeepsOnlyWhatTheStoreHolds)
{
    WindowFixture f;
    MainWindow& window = *f.window;
    {
        // The reference lives in this block alone, because the refresh below may replace the state
        // object and leave it dangling.
        AppState& state = window.state();
        config::GeneratorConfig settings = state.config();
        settings.size = 777;
        state.setConfig(settings);
        state.navigate(ViewId::TextTools);
        state.changeView(ViewId::TextTools, [](ViewStates& v) { v.textTools.input = u"in memory only"_s; });
        state.postNotice(ViewId::TextTools, Toast{Toast::Tone::Success, u"x"_s, u"y"_s});
    }
    const QPoint point(400, 300);
    QWidget* target = window.childAt(point);
    QContextMenuEvent click(QContextMenuEvent::Mouse, target->mapFrom(&window, point), window.mapToGlobal(point));
    QApplication::sendEvent(target, &click);
    QMenu* menu = window.contextMenu()->openMenu();
    ASSERT_NE(menu, nullptr);
    menu->actions().front()->trigger(); // "刷新"

    // The view is TextTools before the refresh, so waiting for Home can't succeed too early. The
    // state is fetched anew on each poll for the same reason as above.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isStarted() && window.state().currentView() == ViewId::Home; }, 5000));
    EXPECT_EQ(window.state().config().size, 777);
    EXPECT_TRUE(window.state().views().textTools.input.isEmpty());
    EXPECT_FALSE(window.state().notice(ViewId::TextTools));
    EXPECT_EQ(header(f)->badge()->text(), u"首页"_s);
}

TEST(Frame, SettingsAndRecordsSurviveARestartOfTheProgram)
{
    QTemporaryDir data;
    // The variable is needed just while the default path is worked out. It is unset at once so
    // that later tests in this process don't inherit the folder; the fixtures below get it as an
    // argument.
    qputenv("MAZHOU_DATA_DIR", data.path().toLocal8Bit());
    const QString folder = QFileInfo(store::KeyValueStore::defaultDatabasePath()).absolutePath();
    qunsetenv("MAZHOU_DATA_DIR");
    EXPECT_EQ(folder, QFileInfo(data.path()).absoluteFilePath());
    {
        // The block destroys the first window before the second one opens the same folder, as a
        // real restart would.
        WindowFixture first({}, folder);
        config::GeneratorConfig settings = first.window->state().config();
        settings.qrEcc = u"H"_s;
        first.window->state().setConfig(settings);
        records::GenerationRecord record{u"gen-1"_s, u"2026-01-05T03:04:05.006Z"_s, u"single-20260105-030405"_s,
                                         u"hello"_s, u"qrcode"_s, u"QR Code"_s, std::nullopt, std::nullopt, std::nullopt};
        first.window->state().setGenerationRecords({record});
        first.window->close();
    }
    WindowFixture second({}, folder);
    EXPECT_EQ(second.window->state().config().qrEcc, u"H"_s);
    ASSERT_EQ(second.window->state().generationRecords().size(), 1);
    EXPECT_EQ(second.window->state().generationRecords().front().content, u"hello"_s);
}

TEST(Drops, IgnoredOnTextToolsAndRoutedToTheFileDecoder)
{
    WindowFixture f;
    MainWindow& window = *f.window;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QString picture = f.dir.filePath(u"dropped.png"_s);
    ASSERT_TRUE(image.save(picture));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(picture)});

    // Sends the enter event and then the drop, as Qt does for a real drag. The highlight has to be
    // read between the two, since the drop clears it again.
    auto dropOn = [&](QWidget* target) {
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        const bool accepted = enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
        const std::optional<ViewId> highlight = window.state().dropHighlight();
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return std::pair{accepted, highlight};
    };

    clickNavigation(f, ViewId::TextTools);
    auto* field = new QLineEdit;
    page(f, ViewId::TextTools)->body()->addWidget(field);
    field->show();
    auto [textAccepted, textHighlight] = dropOn(field);
    EXPECT_FALSE(textHighlight);
    // A line edit takes dropped text by itself, so an empty field shows that the event was kept
    // from it.
    EXPECT_TRUE(field->text().isEmpty()) << "the text field took the file";
    EXPECT_TRUE(window.state().views().fileDecoder.files.isEmpty());
    EXPECT_FALSE(window.state().notice(ViewId::TextTools));

    clickNavigation(f, ViewId::FileDecoder);
    auto [decoderAccepted, decoderHighlight] = dropOn(page(f, ViewId::FileDecoder));
    EXPECT_TRUE(decoderAccepted);
    EXPECT_EQ(decoderHighlight, ViewId::FileDecoder);
    EXPECT_FALSE(window.state().dropHighlight());
    EXPECT_EQ(window.state().views().fileDecoder.files, QStringList{picture});
    EXPECT_EQ(page(f, ViewId::FileDecoder)->notice()->toast()->title, u"图片已选择"_s);
}

TEST(WindowCommands, TheWindowAnswersItsThreeCommands)
{
    WindowFixture f;
    host::CommandBridge& bridge = f.window->bridge();
    const Result<QJsonValue> menuState = bridge.invoke(u"desktop_context_menu_state"_s);
    ASSERT_TRUE(menuState.has_value());
    EXPECT_EQ(menuState->toObject().value(u"isDebug"_s).toBool(), host::isDebugBuild());
    EXPECT_EQ(f.window->state().isDebug(), host::isDebugBuild());

    const Result<QJsonValue> devtools = bridge.invoke(u"open_webview_devtools"_s);
    if (!host::isDebugBuild()) {
        // An assertion, since error() may be read only from a result that holds no value.
        ASSERT_FALSE(devtools.has_value());
        EXPECT_EQ(devtools.error(), u"Devtools are disabled in release builds"_s);
    }

    // A reload: a new state, started again after its first paint.
    f.window->state().navigate(ViewId::Decoder);
    const AppState* before = &f.window->state();
    ASSERT_TRUE(bridge.invoke(u"reload_webview"_s).has_value());
    // The old address is compared, not dereferenced. A new state could land at the same address,
    // so arriving on Home is accepted as a sign of the reload too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return &f.window->state() != before || f.window->state().currentView() == ViewId::Home; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.window->isStarted(); }, 3000));
    EXPECT_EQ(f.window->state().currentView(), ViewId::Home);
}

TEST(ContextMenu, ClosesWhenAnotherWindowTakesTheFocus)
{
    WindowFixture f;
    MainWindow& window = *f.window;
    window.activateWindow();
    const QPoint point(500, 300);
    QWidget* target = window.childAt(point);
    QContextMenuEvent click(QContextMenuEvent::Mouse, target->mapFrom(&window, point), window.mapToGlobal(point));
    QApplication::sendEvent(target, &click);
    // A QPointer, because closing may delete the menu while the last wait still looks at it.
    QPointer<QMenu> menu = window.contextMenu()->openMenu();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));

    QWidget other;
    other.resize(200, 200);
    other.show();
    other.activateWindow();
    (void)QTest::qWaitForWindowActive(&other);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isNull() || !menu->isVisible(); }, 2000));
}

TEST(InspectWindow, ShowsTheStateAsReadOnlyJson)
{
    WindowFixture f;
    f.window->state().navigate(ViewId::ImageTools);
    // On the stack although it has a parent: declared after the fixture, it is destroyed first and
    // leaves its parent's child list, so it isn't deleted twice.
    InspectWindow inspect(f.window.get());
    inspect.showJson(f.window->state().inspectionJson());
    auto* text = inspect.findChild<QPlainTextEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    // Parsing the text back makes the check independent of indentation and key order.
    const QJsonDocument shown = QJsonDocument::fromJson(text->toPlainText().toUtf8());
    EXPECT_EQ(shown.object().value(u"currentView"_s).toString(), u"image-tools"_s);
    EXPECT_TRUE(shown.object().value(u"config"_s).isObject());
}

TEST(ContextMenu, OffersInspectionOnlyWhenTheHostSaysDebug)
{
    WindowFixture f;
    MainWindow& window = *f.window;
    auto openMenu = [&] {
        const QPoint point(600, 400);
        QWidget* target = window.childAt(point);
        QContextMenuEvent click(QContextMenuEvent::Mouse, target->mapFrom(&window, point), window.mapToGlobal(point));
        QApplication::sendEvent(target, &click);
        return window.contextMenu()->openMenu();
    };
    // Overrides the flag the host supplied, so both forms of the menu are tested in either kind of
    // build.
    window.state().setDebug(false);
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().size(), 1);
    menu->close();

    window.state().setDebug(true);
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(1)->text(), u"检查"_s);
    menu->actions().at(1)->trigger();
    // A release build refuses the developer tools and nothing else happens.
    if (!host::isDebugBuild()) {
        EXPECT_EQ(window.findChild<InspectWindow*>(), nullptr);
    } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { auto* w = window.findChild<InspectWindow*>(); return w && w->isVisible(); }, 2000));
    }
}
