#pragma once

#include "app/Notices.h"
#include "app/SettingsPanelRules.h"

#include <QList>
#include <QMap>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace mazhou::app {

class PanelRow;
class PictureSection;
struct ViewContext;

/// The settings panel of both generator views, in the frame's right column (it
/// scrolls on its own). The head names the selected symbology and holds "重置设置",
/// "导入配置" and "导出配置"; the tabs hold every control of the selected kind.
/// Every control writes its key at once through the application state.
class SettingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPanel(ViewContext& context, QWidget* parent = nullptr);

    PanelTab openTab() const { return m_openTab; }
    void openTab(PanelTab tab);
    /// The tab buttons shown, in order.
    QList<PanelTab> shownTabs() const;
    QPushButton* tabButton(PanelTab tab) const { return m_tabButtons.value(tab); }
    /// The rows of the open tab that are shown, in order.
    QList<PanelRow*> shownRows() const;
    /// The shown row of the open tab with this label (nullptr when none).
    PanelRow* shownRow(const QString& label) const;
    /// The headings of the open tab's shown sections.
    QStringList shownSectionHeadings() const;

    QToolButton* resetButton() const { return m_reset; }
    QPushButton* importButton() const { return m_import; }
    QPushButton* exportButton() const { return m_export; }
    PictureSection* logoSection() const { return m_logo; }
    PictureSection* backgroundSection() const { return m_background; }

private:
    void buildHead(QVBoxLayout* column);
    void buildTabs(QVBoxLayout* column);
    void refresh();
    void refreshBusy();
    void write(const QString& key, const QJsonValue& value);
    void postNotice(const Toast& notice);
    void reset();
    void importConfig();
    void exportConfig();
    void openPositionDialog();

    ViewContext& m_context;
    PanelTab m_openTab = PanelTab::Base;
    QLabel* m_typeLabel = nullptr;
    QLabel* m_typeNote = nullptr;
    QToolButton* m_reset = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_export = nullptr;
    QMap<PanelTab, QPushButton*> m_tabButtons;
    QMap<PanelTab, QWidget*> m_tabPages;
    QList<QPair<const PanelSection*, QWidget*>> m_sections; // section box per section
    QList<QPair<const PanelSection*, QLabel*>> m_headings;
    QList<PanelRow*> m_rows;
    PictureSection* m_logo = nullptr;
    PictureSection* m_background = nullptr;
    bool m_fileActionRunning = false;
};

} // namespace mazhou::app
