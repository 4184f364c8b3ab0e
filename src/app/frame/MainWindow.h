#pragma once

#include "host/CommandBridge.h"
#include "store/KeyValueStore.h"
#include "update/UpdateCheck.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QScrollArea;

namespace mazhou::update {
class UpdateChecker;
}

namespace mazhou::app {

class AppFrame;
class AppState;
class ClipboardService;
class DialogService;
struct ViewContext;
class ContextMenuController;
class DropRouter;
class InspectWindow;
class UpdateDialog;

/// The one window of the desktop program, titled "码舟" (1120 × 760 when not
/// maximised, at least 860 × 620). It owns the store, the application state and the
/// frame that shows it, and answers the window commands of the command bridge.
///
/// Start-up: the state is read from the store when the window is made; after the
/// frame's first paint the debug flag is asked, the context menu and the drop
/// subscription are installed, the loaded lists are written back and the update
/// check starts. "刷新" (`reload_webview`) rebuilds the state and every view from
/// the store and runs those steps again.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        /// The update service's base address; empty: no update check.
        QString updateBaseAddress;
        /// The dialogs and the clipboard the views use; null: the native ones. Tests
        /// give scripted ones, which must outlive the window.
        DialogService* dialogs = nullptr;
        ClipboardService* clipboard = nullptr;
    };
    /// `store` is the user's store (KeyValueStore::defaultDatabasePath() unless a test gives another).
    MainWindow(std::unique_ptr<store::KeyValueStore> store, Options options, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppState& state() const { return *m_state; }
    DialogService& dialogs() const { return *m_dialogs; }
    ClipboardService& clipboard() const { return *m_clipboard; }
    AppFrame* frame() const { return m_frame; }
    host::CommandBridge& bridge() { return m_bridge; }
    ContextMenuController* contextMenu() const { return m_contextMenu; }
    UpdateDialog* updateDialog() const;
    /// True once the steps after the first paint have run for the current state.
    bool isStarted() const { return m_started; }

    /// Rebuilds the state and every view from the store, as a reload does.
    void reloadFromStore();
    /// Shows an update notice (what the update check does when a newer version exists).
    void showUpdate(const update::UpdateInfo& info);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void registerWindowCommands();
    void buildState();
    void afterFirstPaint();
    void refresh();
    void inspect();

    std::unique_ptr<store::KeyValueStore> m_store;
    Options m_options;
    host::CommandBridge m_bridge;
    std::unique_ptr<DialogService> m_ownDialogs;
    std::unique_ptr<ClipboardService> m_ownClipboard;
    DialogService* m_dialogs;
    ClipboardService* m_clipboard;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<ViewContext> m_context;
    QScrollArea* m_frameScroll;
    AppFrame* m_frame = nullptr;
    ContextMenuController* m_contextMenu = nullptr;
    DropRouter* m_dropRouter = nullptr;
    QPointer<update::UpdateChecker> m_updateChecker;
    QPointer<UpdateDialog> m_updateDialog;
    QPointer<InspectWindow> m_inspectWindow;
    bool m_started = false;
    bool m_firstPaintSeen = false;
};

} // namespace mazhou::app
