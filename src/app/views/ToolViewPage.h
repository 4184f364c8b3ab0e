#pragma once

#include "app/ViewId.h"

#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QVBoxLayout;

namespace mazhou::app {

class AppState;
class ToastWidget;

/// The page of a tool view: its title, its notice and the view's own body.
/// The notice floats over the foot of the visible part of the page, so that no control
/// moves when it comes or goes; its "×" empties the view's notice slot.
/// The views that are not built yet show their title and nothing else.
class ToolViewPage : public QWidget {
    Q_OBJECT
public:
    ToolViewPage(AppState& state, ViewId view, QWidget* parent = nullptr);

    ViewId view() const { return m_view; }
    ToastWidget* notice() const { return m_notice; }
    /// Where the view's own widgets go, under the title.
    QVBoxLayout* body() const { return m_body; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refreshNotice();
    void placeNotice();
    void followScrolling();

    AppState& m_state;
    ViewId m_view;
    ToastWidget* m_notice;
    QVBoxLayout* m_body;
    QPointer<QAbstractScrollArea> m_scroller; // the scroll area the page lies in, once known
};

} // namespace mazhou::app
