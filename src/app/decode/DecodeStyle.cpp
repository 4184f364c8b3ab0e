/*
 * Holds the style sheet rules for the decoder widgets as one string literal.
 */
#include "app/common/ViewStyles.h"

namespace mazhou::app {

// The selectors must match the names set in code: DecodeCellDelegate names decodedContentButton
// and sets compact, and DecodeRecordPanel names decodeRecordTable.
QString decodeStyleSheet()
{
    // Rules for the widgets of this folder, by object name.
    return QStringLiteral(R"css(
#decodeDirectory { font-size: 13px; color: #1b2333; background: #f8f9fb; border: 1px solid #e3e7ee;
                   border-radius: 8px; padding: 7px 10px; }
/* The card is white: a white background also gives the tick box its outline. */
#decodedContentButton { background: transparent; border: none; padding: 4px 2px; text-align: left;
                        font-size: 13px; color: #2f6bff; }
#outlineButton[compact="true"] { padding: 4px 14px; font-size: 12px; }
#decodeRecordTable::item, #decodeResultsTable::item { padding: 0 8px; border-bottom: 1px solid #eef1f5; }
)css");
}

} // namespace mazhou::app
