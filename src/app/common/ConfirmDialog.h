#pragma once

#include "app/common/OverlayDialog.h"

#include <functional>

class QPushButton;

namespace mazhou::app {

/// A question before a step the person may not want: the question, a line of detail, and
/// "取消" beside the button that goes on. Closing it any other way is "取消".
class ConfirmDialog : public OverlayDialog {
    Q_OBJECT
public:
    /// Opens the question over `window`; `accepted` runs when the person goes on.
    static ConfirmDialog* ask(QWidget* window, const QString& question, const QString& detail,
                              const QString& acceptText, std::function<void()> accepted);

    QPushButton* acceptButton() const { return m_accept; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    ConfirmDialog(QWidget* window, const QString& question, const QString& detail, const QString& acceptText);

    QPushButton* m_accept;
    QPushButton* m_cancel;
};

} // namespace mazhou::app
