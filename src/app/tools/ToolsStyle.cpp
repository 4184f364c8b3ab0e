/*
 * Supplies the look of the tool pages as one constant style sheet string. Rules match by object
 * name, so a widget is styled once `setObjectName` has given it the same name, as the preview
 * label does with `watermarkPreview`.
 */
#include "app/common/ViewStyles.h"

namespace mazhou::app {

// The raw string ends at `)css"`, so quotes and brackets inside need no escaping. `:checked` has
// to stay after `:hover`: both selectors weigh the same, the later one wins, and an active mode
// button keeps its blue ground under the pointer.
QString toolsStyleSheet()
{
    // Rules for the widgets of this folder, by object name.
    return QStringLiteral(R"css(
/* Check boxes sit on white cards: a white ground lets the box outline show */

/* Text tools: the two mode buttons, the active one emphasised */
#modeButton { background: #ffffff; color: #344054; border: 1px solid #d6dce6; border-radius: 8px;
              padding: 7px 18px; font-size: 14px; }
#modeButton:hover { background: #f4f6fa; }
#modeButton:checked { background: #2f6bff; color: #ffffff; border-color: #2f6bff; font-weight: 600; }
QPlainTextEdit#textInput, QPlainTextEdit#textOutput {
    font-family: "Noto Sans Mono CJK SC", "Noto Sans Mono", "DejaVu Sans Mono", monospace; font-size: 13px;
    padding: 8px 10px; }
QPlainTextEdit#textOutput { background: #fafbfd; }

/* A regular expression that does not compile, under its field */
#patternError { font-size: 13px; color: #d92d20; background: transparent; }

/* Image tools: the output directory and the watermark preview */
#outputDirectory { font-size: 13px; color: #1b2333; background: transparent; }
#watermarkPreview { background: #f0f2f6; border: 1px solid #e3e7ee; border-radius: 10px; color: #98a2b3;
                    font-size: 12px; padding: 8px; }

/* File renamer: the chosen files and the lock information box */
#renameFiles { font-size: 14px; font-weight: 600; color: #1b2333; background: transparent; }
#infoBox { background: #f2f6ff; border: 1px solid #c9d9ff; border-radius: 12px; }
#infoTitle { font-size: 14px; font-weight: 700; color: #1d4ed8; background: transparent; }
#infoText { font-size: 13px; color: #475467; background: transparent; }
)css");
}

} // namespace mazhou::app
