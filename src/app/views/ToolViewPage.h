#pragma once

#include "app/ViewId.h"

#include <QWidget>

class QVBoxLayout;

namespace mazhou::app {

class AppState;
class ToastWidget;

/// The page of a tool view: its title, its notice slot and the view's own body.
/// The views that are not built yet show their title and nothing else.
class ToolViewPage : public QWidget {
    Q_OBJECT
public:
    ToolViewPage(AppState& state, ViewId view, QWidget* parent = nullptr);

    ViewId view() const { return m_view; }
    ToastWidget* notice() const { return m_notice; }
    /// Where the view's own widgets go, under the notice.
    QVBoxLayout* body() const { return m_body; }
    /// Moves the notice slot into `layout` at `index` (-1: the end), for views that
    /// show their notice between their cards rather than under the title.
    void moveNoticeTo(QVBoxLayout* layout, int index = -1);

private:
    void refreshNotice();

    AppState& m_state;
    ViewId m_view;
    ToastWidget* m_notice;
    QVBoxLayout* m_body;
};

} // namespace mazhou::app
