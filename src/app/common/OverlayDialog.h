#pragma once

#include <QWidget>

class QFrame;
class QVBoxLayout;

namespace mazhou::app {

/// A modal box over a dimmed window. It covers the whole window, so nothing below
/// it can be reached while it is open. When closable, a click outside the box or
/// Escape closes it; otherwise only the program closes it.
class OverlayDialog : public QWidget {
    Q_OBJECT
public:
    /// Covers `window` (the main window) and follows its size.
    explicit OverlayDialog(QWidget* window, int boxWidth);

    void setClosable(bool closable) { m_closable = closable; }
    bool isClosable() const { return m_closable; }

    QFrame* box() const { return m_box; }
    /// The box's content layout.
    QVBoxLayout* content() const { return m_content; }

    /// Shows the overlay above everything in the window and takes the focus.
    void open();

Q_SIGNALS:
    void closed();

public Q_SLOTS:
    /// Closes and deletes the overlay.
    void dismiss();

protected:
    /// Sizes the box to its content again (within the window) and centres it; for content
    /// that changes its size after opening.
    void placeBox();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// Tab moves among the box's own controls only: nothing under the overlay can be reached.
    bool focusNextPrevChild(bool next) override;

private:
    QFrame* m_box;
    QVBoxLayout* m_content;
    bool m_closable = true;
    bool m_dismissed = false;
};

} // namespace mazhou::app
