#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace mazhou::app {

/// The program's one drop zone: a dashed box with an optional caption ("图片文件"),
/// what is chosen ("未选择文件", a file name, "3 个文件"), a hint ("拖放图片或目录到这里")
/// and a button ("选择图片"). The window routes the drops (DropRouter); the view only
/// says when the zone is highlighted.
class DropZone : public QFrame {
    Q_OBJECT
public:
    DropZone(const QString& caption, const QString& hint, const QString& buttonText, QWidget* parent = nullptr);

    void setSummary(const QString& text);
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    QLabel* summary() const { return m_summary; }
    QPushButton* button() const { return m_button; }

Q_SIGNALS:
    void chooseRequested();

private:
    bool m_highlighted = false;
    QLabel* m_summary;
    QPushButton* m_button;
};

} // namespace mazhou::app
