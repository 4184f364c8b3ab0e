#include "app/tools/FileRenamerView.h"

namespace mazhou::app {

FileRenamerView::FileRenamerView(ViewContext& context, QWidget* parent)
    : ToolViewPage(context.state, ViewId::FileRenamer, parent), m_context(context)
{
}

} // namespace mazhou::app
