/*
 * Gives the whole application its look: the font, the base style and a single style sheet. The
 * shared rules stand in a raw string and pick widgets by class, by object name or by a dynamic
 * property such as tone, highlighted or focused. applyTheme appends the rules of the view folders
 * and hands the joined text to the application. Object names and property values are therefore a
 * contract with the widget code: if a name changes on one side only, the widget falls back to the
 * general rules without an error. Several widgets may share a name, so it denotes a look and not
 * one widget.
 */
#include "app/common/Theme.h"

#include "app/common/ViewStyles.h"

#include <QApplication>
#include <QFont>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

// Object names and dynamic properties select the looks below; widgets never set colours themselves.
const char* const styleSheet = R"css(
QWidget { color: #1b2333; }
QMainWindow, #frameRoot, #mainArea, #mainScroll, #mainScroll > QWidget > QWidget { background: #f4f6fa; }
QScrollArea { border: none; background: transparent; }
/* One slim scroll bar everywhere: a rounded handle on a clear track, no arrow buttons */
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle { background: #d6dce6; border-radius: 3px; }
QScrollBar::handle:hover { background: #b9c2d0; }
QScrollBar::handle:vertical { min-height: 32px; }
QScrollBar::handle:horizontal { min-width: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QToolTip { background: #1b2333; color: #ffffff; border: none; padding: 4px 8px; border-radius: 6px; }

/* Header */
#header { background: #ffffff; border-bottom: 1px solid #e3e7ee; }
#productName { font-size: 17px; font-weight: 700; color: #1b2333; }
#productLine { font-size: 12px; color: #667085; }
#clearButton { background: #ffffff; border: 1px solid #e3e7ee; border-radius: 8px; padding: 6px 12px;
               font-size: 13px; color: #344054; }
#clearButton:hover { background: #f4f6fa; border-color: #cfd6e1; }
#clearButton:pressed { background: #eaeef5; }
#clearButton:disabled { color: #a0a8b8; background: #f8f9fb; }

#statusBadge { border-radius: 12px; padding: 3px 12px; font-size: 12px; font-weight: 600;
               background: #f0f2f6; color: #475467; border: 1px solid #e3e7ee; }
#statusBadge[tone="success"] { background: #e8f7ee; color: #15803d; border-color: #bfe8cf; }
#statusBadge[tone="error"] { background: #fdecec; color: #b91c1c; border-color: #f7c6c6; }

/* Navigation */
#navColumn { background: #ffffff; border-right: 1px solid #e3e7ee; }
#navCaption { color: #98a2b3; font-size: 12px; padding: 0 12px; }
#navButton { text-align: left; border: none; border-radius: 10px; padding: 10px 12px; font-size: 14px;
             color: #344054; background: transparent; }
#navButton:hover { background: #f4f6fa; }
#navButton:checked { background: #eaf1ff; color: #2f6bff; font-weight: 600; }

/* Right column */
#settingsColumn { background: #ffffff; border-left: 1px solid #e3e7ee; }
#columnTitle { font-size: 15px; font-weight: 700; }

/* Home */
#homeHeading { font-size: 30px; font-weight: 800; color: #1b2333; }
#homeTagline { font-size: 15px; color: #667085; }
#homeCaption { font-size: 16px; font-weight: 700; color: #1b2333; }
#homeCard { background: #ffffff; border: 1px solid #e3e7ee; border-radius: 16px; }
#homeCard:hover { border-color: #9db8ff; background: #fbfcff; }
#homeCard:pressed { background: #f2f6ff; }
#cardTitle { font-size: 15px; font-weight: 700; color: #1b2333; background: transparent; }
#cardText { font-size: 13px; color: #667085; background: transparent; }

/* Views */
#viewTitle { font-size: 22px; font-weight: 800; }

/* Notices */
#toast { background: #ffffff; border: 1px solid #e3e7ee; border-radius: 12px; }
#toast[tone="success"] { border-color: #bfe8cf; background: #f3fbf6; }
#toast[tone="warn"] { border-color: #f5dcae; background: #fffaf0; }
#toast[tone="error"] { border-color: #f7c6c6; background: #fef3f3; }
#toastTitle { font-size: 14px; font-weight: 700; background: transparent; }
#toast[tone="error"] #toastTitle { color: #b91c1c; }
#toastText { font-size: 13px; color: #475467; background: transparent; }
#toastClose { font-size: 16px; color: #667085; border: none; background: transparent; padding: 0 4px; }
#toastClose:hover { color: #101828; }
#toast[tone="error"] #toastText { color: #b42318; }

/* Dialogs on an overlay */
#overlayBox { background: #ffffff; border: 1px solid #e3e7ee; border-radius: 16px; }
#dialogTitle { font-size: 18px; font-weight: 800; background: transparent; }
#dialogLine { font-size: 13px; color: #667085; background: transparent; }
#forcedBadge { background: #fdecec; color: #b91c1c; border: 1px solid #f7c6c6; border-radius: 11px;
               padding: 2px 10px; font-size: 12px; font-weight: 600; }
#releaseNotes { background: #f8f9fb; border: 1px solid #e3e7ee; border-radius: 10px; padding: 10px 12px;
                font-size: 13px; color: #344054; }
#primaryButton { background: #2f6bff; color: #ffffff; border: none; border-radius: 8px; padding: 8px 18px;
                 font-size: 14px; font-weight: 600; }
#primaryButton:hover { background: #245ae6; }
#primaryButton:disabled { background: #b7c9f7; color: #f4f7ff; }
#secondaryButton { background: #ffffff; color: #344054; border: 1px solid #d6dce6; border-radius: 8px;
                   padding: 8px 18px; font-size: 14px; }
#secondaryButton:hover { background: #f4f6fa; }
#secondaryButton:disabled { color: #a0a8b8; }

/* Shared view widgets: cards, counter tiles, fields, drop zone, progress, pills, tables */
#card { background: #ffffff; border: 1px solid #e3e7ee; border-radius: 14px; }
#cardHeading { font-size: 16px; font-weight: 700; background: transparent; }
#counterTile { background: #ffffff; border: 1px solid #e3e7ee; border-radius: 12px; }
#counterCaption { font-size: 12px; color: #667085; background: transparent; }
#counterValue { font-size: 22px; font-weight: 800; color: #1b2333; background: transparent; }
#fieldLabel { font-size: 13px; color: #475467; background: transparent; }
#sectionHeading { font-size: 13px; font-weight: 700; color: #1b2333; background: transparent; }
#fieldNote { font-size: 12px; color: #98a2b3; background: transparent; }
QLineEdit, QPlainTextEdit, QTextEdit, QComboBox { background: #ffffff; border: 1px solid #d6dce6; border-radius: 8px;
    padding: 5px 8px; font-size: 13px; selection-background-color: #cfe0ff; selection-color: #1b2333; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus { border-color: #2f6bff; }
QLineEdit:disabled, QPlainTextEdit:disabled, QComboBox:disabled { background: #f8f9fb; color: #a0a8b8; }
QComboBox::drop-down { border: none; width: 24px; }
QComboBox::down-arrow { image: url(:/images/chevron-down.png); width: 12px; height: 12px; }
QComboBox::down-arrow:disabled { image: none; }
QComboBox QAbstractItemView { background: #ffffff; border: 1px solid #e3e7ee; selection-background-color: #eaf1ff;
    selection-color: #1b2333; outline: none; }
#numberField { background: #ffffff; border: 1px solid #d6dce6; border-radius: 8px; }
#numberField[focused="true"] { border-color: #2f6bff; }
#numberField QLineEdit#numberEditor { border: none; padding: 4px 0; background: transparent; }
#numberField:disabled { background: #f8f9fb; }
#numberUnit { font-size: 12px; color: #98a2b3; background: transparent; }
#numberArrow { border: none; background: transparent; }
#numberArrow:hover { background: #eef2f8; border-radius: 3px; }
#colorSwatch { background: #ffffff; border: 1px solid #d6dce6; border-radius: 8px; }
#colorSwatch:hover { border-color: #9db8ff; }
#dropZone { background: #fafbfd; border: 2px dashed #cfd6e1; border-radius: 14px; }
#dropZone[highlighted="true"] { background: #eef4ff; border-color: #2f6bff; }
#dropCaption { font-size: 13px; font-weight: 700; color: #475467; background: transparent; }
#dropSummary { font-size: 15px; font-weight: 700; color: #1b2333; background: transparent; }
#dropHint { font-size: 12px; color: #98a2b3; background: transparent; }
QProgressBar#progressBar { background: #e9edf4; border: none; border-radius: 4px; }
QProgressBar#progressBar::chunk { background: #2f6bff; border-radius: 4px; }
#progressPercent { font-size: 13px; font-weight: 700; color: #2f6bff; }
#pill { border-radius: 10px; padding: 2px 9px; font-size: 12px; font-weight: 600;
        background: #f0f2f6; color: #475467; border: 1px solid #e3e7ee; }
#pill[tone="busy"] { background: #eaf1ff; color: #2f6bff; border-color: #c9d9ff; }
#pill[tone="success"] { background: #e8f7ee; color: #15803d; border-color: #bfe8cf; }
#pill[tone="warn"] { background: #fff6e6; color: #b45309; border-color: #f5dcae; }
#pill[tone="error"] { background: #fdecec; color: #b91c1c; border-color: #f7c6c6; }
#separator { background: #eef1f5; max-height: 1px; min-height: 1px; border: none; }
QTableView, QTableWidget, QTreeView { background: #ffffff; border: 1px solid #e3e7ee; border-radius: 10px;
    gridline-color: #eef1f5; font-size: 13px; selection-background-color: #eaf1ff; selection-color: #1b2333;
    alternate-background-color: #fafbfd; }
QHeaderView::section { background: #f8f9fb; color: #667085; font-size: 12px; font-weight: 600; border: none;
    border-bottom: 1px solid #e3e7ee; padding: 7px 8px; }
QCheckBox { font-size: 13px; spacing: 8px; }
QCheckBox::indicator { width: 16px; height: 16px; border: 1px solid #b9c1cf; border-radius: 4px; background: #ffffff; }
QCheckBox::indicator:hover { border-color: #2f6bff; }
QCheckBox::indicator:checked { background: #2f6bff; border-color: #2f6bff; image: url(:/images/check.png); }
QCheckBox::indicator:disabled { background: #f0f2f6; border-color: #d6dce6; }
QCheckBox::indicator:checked:disabled { background: #b7c9f7; border-color: #b7c9f7; }
#outlineButton { background: #ffffff; color: #344054; border: 1px solid #d6dce6; border-radius: 8px;
                 padding: 6px 12px; font-size: 13px; }
#outlineButton:hover { background: #f4f6fa; }
#outlineButton:disabled { color: #a0a8b8; background: #f8f9fb; }
#iconButton { background: #ffffff; border: 1px solid #d6dce6; border-radius: 8px; padding: 5px; }
#iconButton:hover { background: #f4f6fa; }
#iconButton:disabled { background: #f8f9fb; }

/* Context menu */
QMenu#contextMenu { background: #ffffff; border: 1px solid #e3e7ee; border-radius: 10px; padding: 6px; }
QMenu#contextMenu::item { padding: 7px 28px 7px 10px; border-radius: 6px; font-size: 13px; }
QMenu#contextMenu::item:selected { background: #eaf1ff; color: #2f6bff; }
QMenu#contextMenu::icon { padding-left: 8px; }

QPlainTextEdit#inspectText { font-family: "Noto Sans Mono", "DejaVu Sans Mono", monospace; font-size: 12px;
                             background: #ffffff; border: 1px solid #e3e7ee; }
)css";

} // namespace

// Needs a constructed QApplication, and is best called before the first window is built, since
// setting an application sheet restyles the widgets that already exist. A second call builds the
// text anew and replaces the earlier sheet, so rules do not pile up. The sheet writes its colours
// as hex text and does not read the palette constants: primary appears here as #2f6bff and border
// as #e3e7ee, so a change to such a constant has to be repeated in the rules.
void applyTheme(QApplication& application)
{
    // The list set next replaces this single family and names it again as its first entry, so the
    // order of that list decides which font is used.
    QFont font(u"Noto Sans CJK SC"_s);
    // Qt tries these families in order and takes a later one for characters that an earlier one
    // lacks. They cover fonts commonly found on Linux, Windows and macOS, so Chinese text gets a
    // simplified Chinese face wherever one of them is installed. The generic sans-serif has to
    // stay last, because it matches almost anywhere and would hide the names after it.
    font.setFamilies({u"Noto Sans CJK SC"_s, u"Noto Sans SC"_s, u"Source Han Sans SC"_s, u"Microsoft YaHei UI"_s,
                      u"Microsoft YaHei"_s, u"PingFang SC"_s, u"WenQuanYi Micro Hei"_s, u"sans-serif"_s});
    // Given in pixels like the font sizes in the shared rules, so plain text keeps its proportion
    // to them whatever the screen's points per inch. It holds where no rule sets a size: a
    // QLineEdit gets 13px from the sheet, while a label without a matching rule stays at 14.
    font.setPixelSize(14);
    // Without hinting, glyphs keep their designed shapes and widths and are not snapped to the
    // pixel grid, which keeps text layout even at fractional scale factors. This is a preference
    // that the platform's font engine may not follow.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Rules in the sheet replace just the font attributes they name, so the families set here
    // carry through. For example, #productName sets 17px and weight 700 but keeps this family
    // list; among the shared rules only #inspectText names families of its own, for monospaced
    // text.
    application.setFont(font);
    // Fusion draws alike on all platforms, whereas a native style may paint parts of a control
    // from the system theme. It remains the base under the sheet and still draws and measures
    // whatever no rule covers, so another style here would shift details throughout the program.
    application.setStyle(u"Fusion"_s);
    // The order of the parts matters. Between selectors of equal specificity Qt lets the later
    // rule win, so a folder's sheet can override a shared rule, and the tools sheet, added last,
    // can override the four before it. A more specific selector wins wherever it stands:
    // #toast[tone="error"] beats #toast, and #toastText beats the plain QWidget colour.
    QString sheet = QString::fromUtf8(styleSheet);
    // Each view folder adds the looks of its own widgets.
    for (const QString& viewSheet : {generatorStyleSheet(), settingsStyleSheet(), batchStyleSheet(),
                                     decodeStyleSheet(), toolsStyleSheet()})
        sheet += viewSheet;
    // Set once with all parts joined, because each call replaces the former sheet instead of
    // adding to it. The parts are parsed as one text, so an unclosed brace in one folder's rules
    // can spoil those that follow. Property selectors are matched when a widget is polished, not
    // when the property changes; code that alters tone on a visible widget must unpolish and
    // polish it, as ToastWidget::setToast does.
    application.setStyleSheet(sheet);
}

} // namespace mazhou::app
