#include "app/generator/SingleGeneratorView.h"

namespace mazhou::app {

SingleGeneratorView::SingleGeneratorView(ViewContext& context, QWidget* parent)
    : ToolViewPage(context.state, ViewId::SingleGenerator, parent), m_context(context)
{
}

} // namespace mazhou::app
