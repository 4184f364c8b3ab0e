#include "app/decode/BatchDecoderView.h"

namespace mazhou::app {

BatchDecoderView::BatchDecoderView(ViewContext& context, QWidget* parent)
    : ToolViewPage(context.state, ViewId::Decoder, parent), m_context(context)
{
}

} // namespace mazhou::app
