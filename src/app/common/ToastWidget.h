#pragma once

#include "app/Notices.h"

#include <QFrame>
#include <optional>

class QLabel;
class QToolButton;

namespace mazhou::app {

/// A view's notice: an alert box with a check mark (success) or an alert icon
/// (warn, error), the title on the first line and the text under it. Hidden when
/// the slot is empty. A closable notice has a "×" that asks for it to go.
class ToastWidget : public QFrame {
    Q_OBJECT
public:
    explicit ToastWidget(QWidget* parent = nullptr);

    void setToast(const std::optional<Toast>& toast);
    const std::optional<Toast>& toast() const { return m_toast; }
    void setClosable(bool closable);
    QToolButton* closeButton() const { return m_close; }

Q_SIGNALS:
    void closeRequested();
    /// Shown, hidden or filled anew: a floating notice places itself again.
    void changed();

private:
    std::optional<Toast> m_toast;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_text;
    QToolButton* m_close;
};

} // namespace mazhou::app
