#include "app/frame/MainWindow.h"

#include "app/AppState.h"
#include "app/common/ClipboardService.h"
#include "app/common/DialogService.h"
#include "app/common/OverlayDialog.h"
#include "app/common/ViewContext.h"
#include "app/common/WheelGuard.h"
#include "app/frame/AppFrame.h"
#include "app/frame/ContextMenuController.h"
#include "app/frame/DropRouter.h"
#include "app/frame/InspectWindow.h"
#include "app/update/UpdateDialog.h"
#include "update/UpdateChecker.h"

#include <QCloseEvent>
#include <QJsonObject>
#include <QCoreApplication>
#include <QScrollArea>
#include <QTimer>

using namespace Qt::StringLiterals;

// The images are compiled into the static app library; their registration must be
// pulled in explicitly.
static void registerAppResources()
{
    Q_INIT_RESOURCE(app);
}

namespace mazhou::app {

MainWindow::MainWindow(std::unique_ptr<store::KeyValueStore> store, Options options, QWidget* parent)
    : QMainWindow(parent),
      m_store(std::move(store)),
      m_options(std::move(options)),
      m_bridge(host::hostCommandBridge()),
      m_frameScroll(new QScrollArea(this))
{
    if (!m_options.dialogs)
        m_ownDialogs = std::make_unique<QtDialogService>(this);
    if (!m_options.clipboard)
        m_ownClipboard = std::make_unique<QtClipboardService>();
    m_dialogs = m_options.dialogs ? m_options.dialogs : m_ownDialogs.get();
    m_clipboard = m_options.clipboard ? m_options.clipboard : m_ownClipboard.get();
    registerAppResources();
    WheelGuard::install(*QCoreApplication::instance());
    setObjectName(u"mainWindow"_s);
    setWindowTitle(u"码舟"_s);
    setWindowIcon(QIcon(u":/images/logo.png"_s));
    resize(1120, 760);
    setMinimumSize(860, 620);

    // The frame keeps its 1180 px and scrolls sideways in a narrower window; it always
    // fills the height, and its main area scrolls on its own.
    m_frameScroll->setObjectName(u"frameScroll"_s);
    m_frameScroll->setWidgetResizable(true);
    m_frameScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frameScroll->setFrameShape(QFrame::NoFrame);
    setCentralWidget(m_frameScroll);

    registerWindowCommands();
    buildState();
}

MainWindow::~MainWindow()
{
    // The widgets and listeners that use the state go before it; its pending saves land last.
    delete m_contextMenu;
    delete m_dropRouter;
    for (OverlayDialog* dialog : findChildren<OverlayDialog*>())
        delete dialog;
    delete m_frameScroll->takeWidget();
    m_context.reset();
    m_state.reset();
}

void MainWindow::registerWindowCommands()
{
    m_bridge.registerCommand(u"desktop_context_menu_state"_s, {}, [](const QJsonObject&) -> Result<QJsonValue> {
        return QJsonObject{{u"isDebug"_s, host::isDebugBuild()}};
    });
    m_bridge.registerCommand(u"reload_webview"_s, {}, [this](const QJsonObject&) -> Result<QJsonValue> {
        // Leave the handler before the state it may have been called from goes away.
        QTimer::singleShot(0, this, &MainWindow::reloadFromStore);
        return QJsonValue();
    });
    m_bridge.registerCommand(u"open_webview_devtools"_s, {}, [this](const QJsonObject&) -> Result<QJsonValue> {
        if (!host::isDebugBuild())
            return fail(u"Devtools are disabled in release builds"_s);
        inspect();
        return QJsonValue();
    });
}

void MainWindow::buildState()
{
    m_started = false;
    m_firstPaintSeen = false;
    m_state = std::make_unique<AppState>(*m_store);
    m_context = std::make_unique<ViewContext>(ViewContext{*m_state, *m_dialogs, *m_clipboard});
    m_frame = new AppFrame(*m_context);
    m_frame->installEventFilter(this);
    m_frameScroll->setWidget(m_frame);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame && event->type() == QEvent::Paint && !m_firstPaintSeen) {
        m_firstPaintSeen = true;
        QTimer::singleShot(0, this, &MainWindow::afterFirstPaint);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::afterFirstPaint()
{
    if (m_started || !m_state)
        return;
    m_started = true;

    // 1. The debug flag; a failure means a release build.
    const Result<QJsonValue> menuState = m_bridge.invoke(u"desktop_context_menu_state"_s);
    m_state->setDebug(menuState && menuState->toObject().value(u"isDebug"_s).toBool(false));

    // 2. The context menu and 3. the drop subscription, once for the window's life.
    if (!m_contextMenu) {
        m_contextMenu = new ContextMenuController(
            this, {[this] { refresh(); }, [this] { (void)m_bridge.invoke(u"open_webview_devtools"_s); },
                   [this] { return m_state && m_state->isDebug(); }});
    }
    if (!m_dropRouter)
        m_dropRouter = new DropRouter(this, [this] { return m_state.get(); });

    // 4. The loaded lists, validated and capped, go back to the store.
    m_state->writeBackLoadedLists();

    // 5. The update check; its reply is dropped when the state is rebuilt first.
    if (!m_options.updateBaseAddress.isEmpty()) {
        m_updateChecker = new update::UpdateChecker(m_options.updateBaseAddress, m_frame);
        connect(m_updateChecker, &update::UpdateChecker::updateAvailable, this, &MainWindow::showUpdate);
        m_updateChecker->start();
    }
}

void MainWindow::refresh()
{
    if (!m_bridge.invoke(u"reload_webview"_s))
        reloadFromStore();
}

void MainWindow::reloadFromStore()
{
    // Everything held only in memory goes: dialogs, notices, working data.
    for (OverlayDialog* dialog : findChildren<OverlayDialog*>())
        delete dialog;
    if (m_inspectWindow)
        m_inspectWindow->close();
    m_state->flushSaves();
    delete m_frameScroll->takeWidget(); // also ends a pending update check
    m_frame = nullptr;
    m_context.reset();
    m_state.reset();
    buildState();
}

void MainWindow::showUpdate(const update::UpdateInfo& info)
{
    delete m_updateDialog;
    m_updateDialog = new UpdateDialog(this, info, [this](const QString& url) -> Status {
        const Result<QJsonValue> opened = m_bridge.invoke(u"open_external_url"_s, QJsonObject{{u"url"_s, url}});
        if (!opened)
            return fail(opened.error());
        return {};
    });
    m_updateDialog->open();
}

UpdateDialog* MainWindow::updateDialog() const
{
    return m_updateDialog;
}

void MainWindow::inspect()
{
    if (!m_inspectWindow)
        m_inspectWindow = new InspectWindow(this);
    m_inspectWindow->showJson(m_state->inspectionJson());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_state)
        m_state->flushSaves();
    if (m_inspectWindow)
        m_inspectWindow->close();
    QMainWindow::closeEvent(event);
}

} // namespace mazhou::app
