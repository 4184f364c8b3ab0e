#pragma once

#include "app/common/OverlayDialog.h"
#include "common/Result.h"
#include "update/UpdateCheck.h"

#include <functional>

class QPushButton;

namespace mazhou::app {

/// The update notice: title "发现新版本", the two versions, the advice box, the
/// release notes and the buttons "稍后再说" (optional updates only) and "立即更新".
/// An optional update closes on "稍后再说", a click outside or once "立即更新" has
/// handed the address over; a forced one never closes.
class UpdateDialog : public OverlayDialog {
    Q_OBJECT
public:
    /// Hands an address to the browser (the `open_external_url` command).
    using UrlOpener = std::function<Status(const QString& url)>;

    UpdateDialog(QWidget* window, const update::UpdateInfo& info, UrlOpener openUrl);

    /// "立即更新": nothing without an address or while opening; otherwise the address
    /// goes to `openUrl` ("正在打开" meanwhile). When that fails, an http(s) address
    /// goes to the desktop's default handler directly. Then an optional update closes.
    void startUpdate();

private:
    void setOpening(bool opening);

    update::UpdateInfo m_info;
    UrlOpener m_openUrl;
    bool m_opening = false;
    QPushButton* m_laterButton = nullptr;
    QPushButton* m_updateButton = nullptr;
};

} // namespace mazhou::app
