#pragma once

#include "app/common/ViewContext.h"
#include "app/views/ToolViewPage.h"

namespace mazhou::app {

/// The batch decoder view: every image of a directory decoded into a results table.
class BatchDecoderView : public ToolViewPage {
    Q_OBJECT
public:
    explicit BatchDecoderView(ViewContext& context, QWidget* parent = nullptr);

private:
    ViewContext& m_context;
};

} // namespace mazhou::app
