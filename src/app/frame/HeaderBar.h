#pragma once

#include "app/Notices.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace mazhou::app {

/// The 64 px header: logo, "码舟" and "二维码批量生成器" on the left; the clear button
/// and the status badge on the right. It only shows what the state's rules say.
class HeaderBar : public QFrame {
    Q_OBJECT
public:
    explicit HeaderBar(QWidget* parent = nullptr);

    void showBadge(const StatusBadge& badge);
    void showClearButton(bool shown, bool enabled);

    QPushButton* clearButton() const { return m_clearButton; }
    QLabel* badge() const { return m_badge; }

Q_SIGNALS:
    void clearRequested();

private:
    QPushButton* m_clearButton;
    QLabel* m_badge;
};

} // namespace mazhou::app
