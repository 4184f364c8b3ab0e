#include "app/batch/BatchGeneratorView.h"

namespace mazhou::app {

BatchGeneratorView::BatchGeneratorView(ViewContext& context, QWidget* parent)
    : ToolViewPage(context.state, ViewId::Generator, parent), m_context(context)
{
}

} // namespace mazhou::app
