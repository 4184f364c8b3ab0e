#include "app/common/ViewStyles.h"

namespace mazhou::app {

QString decodeStyleSheet()
{
    // Rules for the widgets of this folder, by object name.
    return QStringLiteral(R"css(
)css");
}

} // namespace mazhou::app
