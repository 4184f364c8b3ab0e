#include "app/tools/TextToolsView.h"

namespace mazhou::app {

TextToolsView::TextToolsView(ViewContext& context, QWidget* parent)
    : ToolViewPage(context.state, ViewId::TextTools, parent), m_context(context)
{
}

} // namespace mazhou::app
