/*
 * Holds the style rules of the generator widgets as one string. The rules with [failed],
 * [readable] or [checking] follow dynamic properties that SingleGeneratorView sets; Qt looks at
 * them when a widget is polished, so a changed property takes effect after unpolish and polish.
 */
#include "app/common/ViewStyles.h"

namespace mazhou::app {

QString generatorStyleSheet()
{
    // Rules for the widgets of this folder, by object name.
    return QStringLiteral(R"css(
#previewBox { background: #f8f9fb; border: 1px dashed #d6dce6; border-radius: 12px; }
#previewText { font-size: 13px; color: #98a2b3; background: transparent; padding: 12px; }
#previewText[failed="true"] { color: #b91c1c; font-weight: 600; }
#scanMark { font-size: 12px; font-weight: 600; color: #b91c1c; background: transparent; }
#scanMark[readable="true"] { color: #15803d; }
#scanMark[checking="true"] { color: #667085; font-weight: 400; }
#scanAdvice { font-size: 12px; color: #475467; background: transparent; }
#previewImage { border: none; background: transparent; border-radius: 10px; }
#previewImage:hover { background: #eef2f8; }
QPlainTextEdit#contentEdit { font-size: 14px; }
#recordTable::item { padding: 0 6px; }
)css");
}

} // namespace mazhou::app
