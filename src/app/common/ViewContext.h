#pragma once

namespace mazhou::app {

class AppState;
class ClipboardService;
class DialogService;

/// What every view is built with: the one application state and the platform
/// services (native in the program, scripted in widget tests). All outlive the views.
struct ViewContext {
    AppState& state;
    DialogService& dialogs;
    ClipboardService& clipboard;
};

} // namespace mazhou::app
