#include "app/tools/ImageToolsView.h"

namespace mazhou::app {

ImageToolsView::ImageToolsView(ViewContext& context, QWidget* parent)
    : ToolViewPage(context.state, ViewId::ImageTools, parent), m_context(context)
{
}

} // namespace mazhou::app
