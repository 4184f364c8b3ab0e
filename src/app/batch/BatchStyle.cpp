/*
 * Supplies the batch page's look as one Qt style sheet string, whose rules find their widgets by
 * object name, so renaming a widget silently drops its style.
 */
#include "app/common/ViewStyles.h"

namespace mazhou::app {

// Selectors such as [empty="true"] read a dynamic property, and Qt evaluates them when it polishes
// the widget, so a later change of the property needs a repolish to show. Where both states of
// #batchValueBox hold, the highlighted frame and background join the grey text of the empty one.
QString batchStyleSheet()
{
    // Rules for the widgets of this folder, by object name.
    return QStringLiteral(R"css(
#batchValueBox { background: #f8f9fb; border: 1px solid #e3e7ee; border-radius: 8px; padding: 7px 10px;
                 font-size: 13px; color: #1b2333; }
#batchValueBox[empty="true"] { color: #98a2b3; }
#batchValueBox[highlighted="true"] { background: #eef4ff; border: 1px dashed #2f6bff; }
#batchPreviewTile { background: #fafbfd; border: 1px solid #e3e7ee; border-radius: 12px; }
#batchPreviewImage { background: transparent; border: none; border-radius: 12px; }
#batchPreviewImage:hover { background: #f2f6ff; }
#batchPreviewImage:focus { border: 1px solid #9db8ff; }
#batchPreviewHint, #batchPreviewMessage { font-size: 13px; color: #98a2b3; background: transparent; }
#batchPreviewCaption { font-size: 12px; color: #667085; background: transparent; }
#batchStatusCell { background: transparent; }
#batchPreflightSummary { font-size: 12px; color: #667085; background: transparent; }
#batchPreflightSummary[failing="true"] { color: #b42318; font-weight: 600; }
/* The box takes its frame colour from its own background: the card's white. */
#batchFailurePanel { background: #fef3f3; border: 1px solid #f7c6c6; border-radius: 12px; }
#batchFailureTitle { font-size: 14px; font-weight: 700; color: #b91c1c; background: transparent; }
#batchFailureText { font-size: 13px; color: #b42318; background: transparent; }
)css");
}

} // namespace mazhou::app
