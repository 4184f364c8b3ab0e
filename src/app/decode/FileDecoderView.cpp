#include "app/decode/FileDecoderView.h"

namespace mazhou::app {

FileDecoderView::FileDecoderView(ViewContext& context, QWidget* parent)
    : ToolViewPage(context.state, ViewId::FileDecoder, parent), m_context(context)
{
}

} // namespace mazhou::app
