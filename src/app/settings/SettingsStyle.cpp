/*
 * Supplies the style sheet text for the type picker, the settings panel and the position dialog.
 * Its one function holds no state and only returns the text, so nothing changes on screen until a
 * caller applies it to a widget. Rules find their widgets by object name, and the hover, checked
 * and selected variants rely on widget state or on a dynamic property.
 */
#include "app/common/ViewStyles.h"

namespace mazhou::app {

QString settingsStyleSheet()
{
    // Rules for the widgets of this folder, by object name.
    return QStringLiteral(R"css(
/* Type picker under the navigation */
#navContent { background: #ffffff; }
#typeList, #typeScroll, #typeScroll > QWidget > QWidget { background: #ffffff; }
#typeSection { font-size: 12px; font-weight: 700; color: #98a2b3; padding: 8px 4px 2px 4px; background: transparent; }
#typeEntry { text-align: left; border: 1px solid transparent; border-radius: 10px; background: transparent; }
#typeEntry:hover { background: #f4f6fa; }
#typeEntry:checked { background: #eaf1ff; border-color: #c9d9ff; }
#typeIcon { background: #f0f3f8; border-radius: 8px; font-size: 11px; font-weight: 800; color: #344054; }
#typeIcon[selected="true"] { background: #2f6bff; color: #ffffff; }
#typeLabel { font-size: 13px; font-weight: 600; color: #1b2333; background: transparent; }
#typeLabel[selected="true"] { color: #2f6bff; }
#typeCaption { font-size: 11px; color: #98a2b3; background: transparent; }
#typeEmpty { font-size: 13px; color: #98a2b3; padding: 18px 0; background: transparent; }

/* Settings panel in the right column */
#settingsContent { background: #ffffff; }
#panelCaption { font-size: 12px; color: #98a2b3; background: transparent; }
#panelTypeLabel { font-size: 18px; font-weight: 800; color: #1b2333; background: transparent; }
#panelTabBar { background: #f0f3f8; border-radius: 10px; }
#panelTab { border: none; border-radius: 8px; padding: 6px 4px; font-size: 13px; color: #475467; background: transparent; }
#panelTab:hover { color: #1b2333; }
#panelTab:checked { background: #ffffff; color: #2f6bff; font-weight: 700; }
#glyphButton { background: #ffffff; border: 1px solid #e3e7ee; border-radius: 10px; padding: 6px 2px 4px 2px;
               font-size: 12px; color: #475467; }
#glyphButton:hover { border-color: #9db8ff; }
#glyphButton:checked { border: 2px solid #2f6bff; background: #f5f8ff; color: #2f6bff; font-weight: 700; }
QPlainTextEdit#customOptions { font-family: "Noto Sans Mono", "DejaVu Sans Mono", monospace; font-size: 12px; }

/* Position dialog */
#positionReadout { font-size: 13px; font-weight: 600; color: #344054; background: transparent; }
#positionSize { font-size: 13px; color: #667085; background: transparent; }
)css");
}

} // namespace mazhou::app
