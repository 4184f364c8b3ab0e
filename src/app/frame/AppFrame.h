#pragma once

#include "app/ViewId.h"

#include <QMap>
#include <QWidget>

class QFrame;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace mazhou::app {

class AppState;
class HeaderBar;
class NavigationColumn;
class SettingsPanel;
class TypePicker;
struct ViewContext;

/// The root screen: the header across the top, the navigation column, the main
/// area (each view scrolling on its own) and, in the two generator views, the
/// 340 px settings column. At least 1180 px wide. It shows the state and passes
/// the user's choices back to it.
class AppFrame : public QWidget {
    Q_OBJECT
public:
    explicit AppFrame(ViewContext& context, QWidget* parent = nullptr);

    HeaderBar* header() const { return m_header; }
    NavigationColumn* navigation() const { return m_navigation; }
    QFrame* settingsColumn() const { return m_settingsColumn; }
    /// The generator views' symbology list (under the navigation) and settings panel.
    TypePicker* typePicker() const { return m_typePicker; }
    SettingsPanel* settingsPanel() const { return m_settingsPanel; }
    ViewContext& context() const { return m_context; }
    /// The page of `view` (the home view or the view's own page).
    QWidget* page(ViewId view) const { return m_pages.value(view); }
    QWidget* currentPage() const;

private:
    void showView(ViewId view);
    void refreshHeader();

    ViewContext& m_context;
    AppState& m_state;
    HeaderBar* m_header;
    NavigationColumn* m_navigation;
    QStackedWidget* m_stack;
    QFrame* m_settingsColumn;
    TypePicker* m_typePicker;
    SettingsPanel* m_settingsPanel;
    QMap<ViewId, QWidget*> m_pages;
    QMap<ViewId, QScrollArea*> m_scrollers;
};

} // namespace mazhou::app
