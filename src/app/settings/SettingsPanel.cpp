/*
 * Builds the generator settings panel from the tables behind panelSections and panelControls, and
 * keeps it in step with the config in the application state. Data runs in a circle: a row's edit
 * goes through write into a new config, and the configChanged signal then runs refresh, which
 * updates texts, visibility and row values. The sections and rows are built once, in the
 * constructor, and are later shown or hidden rather than rebuilt. Import and export do their file
 * work in the background, while refreshBusy keeps the head's buttons disabled.
 */
#include "app/settings/SettingsPanel.h"

#include "app/AppState.h"
#include "app/common/DialogService.h"
#include "app/common/Icons.h"
#include "app/common/Theme.h"
#include "app/common/ViewContext.h"
#include "app/generator/BackgroundWork.h"
#include "app/settings/PanelRow.h"
#include "app/settings/PictureSection.h"
#include "app/settings/PositionDialog.h"
#include "config/ConfigFile.h"
#include "config/ConfigFileActions.h"
#include "config/ConfigReset.h"
#include "render/SymbologyCatalog.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

// Looked up by id from the current config at each call, so the result follows a change of type
// without being stored in the panel.
const render::SymbologyDef& selectedSymbology(const AppState& state)
{
    return render::findSymbology(state.config().selectedSymbologyId);
}

FileFilter configFilter()
{
    return {config::configFileFilterName(), {u"json"_s}};
}

} // namespace

SettingsPanel::SettingsPanel(ViewContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(u"settingsPanel"_s);
    auto* content = new QWidget;
    content->setObjectName(u"settingsContent"_s);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(18, 18, 18, 24);
    column->setSpacing(14);
    // Both build steps must come before the first refresh, which uses the labels, tab buttons,
    // pages and picture sections without null checks.
    buildHead(column);
    buildTabs(column);
    column->addStretch(1);

    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(u"settingsScroll"_s);
    // The content follows the scroller's width, which goes with the horizontal bar being switched
    // off: rows have to fit the column.
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(content);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scroller);

    AppState& state = m_context.state;
    connect(&state, &AppState::configChanged, this, &SettingsPanel::refresh);
    // Whether a batch is running or reading is part of the batch generator's view state, so
    // changes of other views are passed over.
    connect(&state, &AppState::viewStateChanged, this, [this](ViewId view) {
        if (view == ViewId::Generator)
            refreshBusy();
    });
    // No signal has arrived yet, so the first fill is done by hand.
    refresh();
    refreshBusy();
}

void SettingsPanel::buildHead(QVBoxLayout* column)
{
    auto* caption = new QLabel(u"当前类型"_s);
    caption->setObjectName(u"panelCaption"_s);
    m_typeLabel = new QLabel;
    m_typeLabel->setObjectName(u"panelTypeLabel"_s);
    m_typeNote = new QLabel;
    m_typeNote->setObjectName(u"fieldNote"_s);
    m_typeNote->setWordWrap(true);

    m_reset = new QToolButton;
    m_reset->setObjectName(u"iconButton"_s);
    m_reset->setIcon(lineIcon(IconKind::RefreshCcw, palette::muted));
    m_reset->setIconSize(QSize(18, 18));
    m_reset->setToolTip(u"重置设置"_s);
    m_reset->setAccessibleName(u"重置设置"_s);
    m_reset->setCursor(Qt::PointingHandCursor);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(caption);
    titles->addWidget(m_typeLabel);
    auto* top = new QHBoxLayout;
    top->addLayout(titles, 1);
    top->addWidget(m_reset, 0, Qt::AlignTop);
    column->addLayout(top);
    column->addWidget(m_typeNote);

    m_import = new QPushButton(lineIcon(IconKind::Upload, palette::muted), u"导入配置"_s);
    m_export = new QPushButton(lineIcon(IconKind::Download, palette::muted), u"导出配置"_s);
    for (QPushButton* button : {m_import, m_export}) {
        button->setObjectName(u"outlineButton"_s);
        button->setCursor(Qt::PointingHandCursor);
    }
    auto* files = new QHBoxLayout;
    files->setSpacing(8);
    files->addWidget(m_import, 1);
    files->addWidget(m_export, 1);
    column->addLayout(files);

    connect(m_reset, &QToolButton::clicked, this, &SettingsPanel::reset);
    connect(m_import, &QPushButton::clicked, this, &SettingsPanel::importConfig);
    connect(m_export, &QPushButton::clicked, this, &SettingsPanel::exportConfig);
}

void SettingsPanel::buildTabs(QVBoxLayout* column)
{
    auto* bar = new QWidget;
    bar->setObjectName(u"panelTabBar"_s);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(3, 3, 3, 3);
    barRow->setSpacing(2);
    auto* group = new QButtonGroup(this);
    // Checking one tab button unchecks the others, so openTab needs to check just the one it
    // opens.
    group->setExclusive(true);
    for (PanelTab tab : {PanelTab::Base, PanelTab::Style, PanelTab::Advanced, PanelTab::Logo, PanelTab::Poster}) {
        auto* button = new QPushButton(panelTabLabel(tab), bar);
        button->setObjectName(u"panelTab"_s);
        button->setProperty("tab", panelTabId(tab));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        group->addButton(button);
        barRow->addWidget(button, 1);
        connect(button, &QPushButton::clicked, this, [this, tab] { openTab(tab); });
        m_tabButtons.insert(tab, button);

        auto* page = new QWidget;
        page->setObjectName(u"panelPage"_s);
        auto* pageColumn = new QVBoxLayout(page);
        pageColumn->setContentsMargins(0, 0, 0, 0);
        pageColumn->setSpacing(18);
        m_tabPages.insert(tab, page);
    }
    column->addWidget(bar);

    // Sections and their rows, in table order, each into its tab's page.
    for (const PanelSection& section : panelSections()) {
        auto* box = new QWidget;
        box->setObjectName(u"panelSection"_s);
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(0, 0, 0, 0);
        boxColumn->setSpacing(10);
        auto* heading = new QLabel(QString::fromUtf8(section.heading), box);
        heading->setObjectName(u"sectionHeading"_s);
        boxColumn->addWidget(heading);
        // These two tabs have a picture on top of their table rows. This is the only place where
        // m_logo and m_background are set, and refresh uses both, so the section table must hold a
        // section for either tab.
        if (section.tab == PanelTab::Logo || section.tab == PanelTab::Poster) {
            auto* pictures = new PictureSection(section.tab == PanelTab::Logo ? PictureSlot::Logo
                                                                                : PictureSlot::Background,
                                                m_context.state, m_context.dialogs, box);
            connect(pictures, &PictureSection::noticeRequested, this, &SettingsPanel::postNotice);
            (section.tab == PanelTab::Logo ? m_logo : m_background) = pictures;
            boxColumn->addWidget(pictures);
        }
        for (const PanelControl& control : panelControls()) {
            // The whole control table is scanned for each section. Rows therefore end up in m_rows
            // grouped by section, and in table order within a section, which is also the order
            // shownRows returns.
            if (control.section != section.id)
                continue;
            auto* row = new PanelRow(control, m_context.dialogs, box);
            connect(row, &PanelRow::edited, this, &SettingsPanel::write);
            // The position can be picked in its row or by dragging; both ways end in the same
            // config, so the row follows a drag through refresh.
            if (control.key == "qrBackgroundPosition"_L1) {
                auto* drag = new QToolButton(row);
                drag->setObjectName(u"iconButton"_s);
                drag->setIcon(lineIcon(IconKind::Sliders, palette::muted));
                drag->setIconSize(QSize(18, 18));
                drag->setToolTip(u"拖动设置"_s);
                drag->setAccessibleName(u"拖动设置"_s);
                drag->setCursor(Qt::PointingHandCursor);
                connect(drag, &QToolButton::clicked, this, &SettingsPanel::openPositionDialog);
                row->addTrailingWidget(drag);
            }
            boxColumn->addWidget(row);
            m_rows.append(row);
        }
        m_tabPages.value(section.tab)->layout()->addWidget(box);
        // The address of the table entry is stored, not a copy, so the section table must outlive
        // the panel and keep its entries in place.
        m_sections.append({&section, box});
        m_headings.append({&section, heading});
    }
    // The pages sit one below another in the same column; openTab makes them look like tabs by
    // leaving a single one visible.
    for (QWidget* page : m_tabPages)
        column->addWidget(page);
}

void SettingsPanel::openTab(PanelTab tab)
{
    // The tab opened can differ from the one asked for, because tabForSymbology has the last word.
    // The lines below therefore work with m_openTab, not with the argument.
    m_openTab = tabForSymbology(tab, selectedSymbology(m_context.state));
    for (auto it = m_tabPages.cbegin(); it != m_tabPages.cend(); ++it)
        it.value()->setVisible(it.key() == m_openTab);
    // A click has already checked its button, but a call from refresh or from outside has not.
    // setChecked does not emit clicked, so this cannot lead back here.
    m_tabButtons.value(m_openTab)->setChecked(true);
}

QList<PanelTab> SettingsPanel::shownTabs() const
{
    QList<PanelTab> tabs;
    // A QMap is walked in key order, so the tabs come out in the order of the PanelTab values,
    // whatever order they were inserted in.
    for (auto it = m_tabButtons.cbegin(); it != m_tabButtons.cend(); ++it) {
        // isHidden tells the button's own state, whereas isVisible would also be false as long as
        // the panel itself is not on screen.
        if (!it.value()->isHidden())
            tabs.append(it.key());
    }
    return tabs;
}

QList<PanelRow*> SettingsPanel::shownRows() const
{
    QList<PanelRow*> rows;
    for (PanelRow* row : m_rows) {
        // A row inside a hidden section box does not count as hidden itself, so the box is tested
        // as well. The tab is compared because rows of closed tabs keep their own visibility.
        if (row->control().tab == m_openTab && !row->isHidden() && !row->parentWidget()->isHidden())
            rows.append(row);
    }
    return rows;
}

PanelRow* SettingsPanel::shownRow(const QString& label) const
{
    // If two shown rows carry the same label, the first one in panel order is returned.
    for (PanelRow* row : shownRows()) {
        if (row->label() == label)
            return row;
    }
    return nullptr;
}

QStringList SettingsPanel::shownSectionHeadings() const
{
    QStringList headings;
    for (const auto& [section, box] : m_sections) {
        if (section->tab == m_openTab && !box->isHidden()) {
            // The two lists are matched by the address of the table entry they were both filled
            // with in buildTabs.
            for (const auto& [headed, label] : m_headings) {
                if (headed == section)
                    headings << label->text();
            }
        }
    }
    return headings;
}

// Runs after each config change, including those the panel's own rows cause, so a row is given
// back the value it has just written.
void SettingsPanel::refresh()
{
    const config::GeneratorConfig& config = m_context.state.config();
    const render::SymbologyDef& symbology = selectedSymbology(m_context.state);
    m_typeLabel->setText(symbology.label);
    m_typeNote->setText(symbology.note);

    const QList<PanelTab> tabs = panelTabs(symbology);
    for (auto it = m_tabButtons.cbegin(); it != m_tabButtons.cend(); ++it)
        it.value()->setVisible(tabs.contains(it.key()));
    // Opens the current tab again after the buttons were updated: if the newly selected type does
    // not offer it, tabForSymbology can move the panel to another one.
    openTab(m_openTab);

    // What is shown depends on the config as well as on the type, so an edit in one row can make
    // other sections or rows appear or vanish.
    for (const auto& [section, box] : m_sections)
        box->setVisible(sectionShown(*section, symbology, config));
    for (const auto& [section, heading] : m_headings)
        heading->setText(sectionHeading(*section, symbology));
    // Hidden rows get their value too, so they are already up to date when a later change shows
    // them.
    for (PanelRow* row : m_rows) {
        row->setVisible(controlShown(row->control(), symbology, config));
        row->showValue(config);
    }
    m_logo->showConfig(config);
    m_background->showConfig(config);
}

void SettingsPanel::refreshBusy()
{
    const BatchGeneratorState& batch = m_context.state.views().generator;
    // Any one of the three blocks reset, import and export. The first two come from the view state
    // and the third is the panel's own, so whoever changes m_fileActionRunning must call this
    // method afterwards.
    const bool enabled = !batch.running && !batch.reading && !m_fileActionRunning;
    m_reset->setEnabled(enabled);
    m_import->setEnabled(enabled);
    m_export->setEnabled(enabled);
}

void SettingsPanel::write(const QString& key, const QJsonValue& value)
{
    // QLatin1StringView merely points at the characters, so the byte array needs a name that lives
    // until withPanelValue has returned. Keys are expected to be Latin-1; toLatin1 would not
    // preserve other characters.
    const QByteArray name = key.toLatin1();
    m_context.state.setConfig(withPanelValue(m_context.state.config(), QLatin1StringView(name), value));
}

void SettingsPanel::postNotice(const Toast& notice)
{
    // The batch generator's slot takes the panel's notices; the single generator shows
    // them too while it is the view the person works in.
    AppState& state = m_context.state;
    // Posted to the batch generator whichever view is open. With the single generator open, the
    // same notice goes to both.
    state.postNotice(ViewId::Generator, notice);
    if (state.currentView() == ViewId::SingleGenerator)
        state.postNotice(ViewId::SingleGenerator, notice);
}

void SettingsPanel::reset()
{
    AppState& state = m_context.state;
    // Looked up before the config is replaced, so the notice speaks of the type that was selected
    // when the reset was asked for.
    const render::SymbologyDef& symbology = selectedSymbology(state);
    state.setConfig(config::resetGeneratorConfig(state.config()));
    postNotice({Toast::Tone::Success, config::resetNoticeTitle(), config::resetNoticeText(symbology)});
}

void SettingsPanel::importConfig()
{
    const QString path = m_context.dialogs.openFile(config::importConfigTitle(), configFilter());
    // An empty path ends the action before the busy flag is set, so a cancelled dialog leaves the
    // buttons as they were.
    if (path.isEmpty())
        return;
    m_fileActionRunning = true;
    refreshBusy();
    // The background work gets its own copy, because the interface thread may change the state's
    // config while the file is being read.
    const config::GeneratorConfig current = m_context.state.config();
    runInBackground(
        this, [path, current] { return config::importConfigFile(path, current); },
        [this, path](const Result<config::GeneratorConfig>& imported) {
            // Cleared ahead of the error check, so the buttons come back whether the import worked
            // or not.
            m_fileActionRunning = false;
            refreshBusy();
            if (!imported) {
                postNotice({Toast::Tone::Error, config::configImportFailedTitle(), imported.error()});
                return;
            }
            // Replaces the config in one step; the refresh that follows from configChanged updates
            // the rows, tabs and pictures. On failure the method has returned before this, and the
            // config is untouched.
            m_context.state.setConfig(*imported);
            postNotice({Toast::Tone::Success, config::configImportedTitle(), path});
        });
}

void SettingsPanel::exportConfig()
{
    const QString path =
        m_context.dialogs.saveFile(config::exportConfigTitle(), config::configFileProposedName(), configFilter());
    if (path.isEmpty())
        return;
    m_fileActionRunning = true;
    refreshBusy();
    // The file receives the settings as they were at this moment; edits made while it is being
    // written do not get into it.
    const config::GeneratorConfig current = m_context.state.config();
    runInBackground(
        this, [path, current] { return config::exportConfigFile(path, current); },
        [this, path](const Status& written) {
            // As with the import, the flag falls before the outcome is looked at. An export writes
            // nothing to the state's config, so a notice is the only thing left to do.
            m_fileActionRunning = false;
            refreshBusy();
            if (!written)
                postNotice({Toast::Tone::Error, config::configExportFailedTitle(), written.error()});
            else
                postNotice({Toast::Tone::Success, config::configExportedTitle(), path});
        });
}

void SettingsPanel::openPositionDialog()
{
    // The dialog is given the top-level window rather than the panel, because it fits its frame to
    // the height of the widget it lies over.
    PositionDialog::open(window(), m_context.state);
}

} // namespace mazhou::app
