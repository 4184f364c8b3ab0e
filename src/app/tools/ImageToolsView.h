#pragma once

#include "app/common/ViewContext.h"
#include "app/views/ToolViewPage.h"

namespace mazhou::app {

/// The image compression view: re-encode, shrink and watermark a batch of images.
class ImageToolsView : public ToolViewPage {
    Q_OBJECT
public:
    explicit ImageToolsView(ViewContext& context, QWidget* parent = nullptr);

private:
    ViewContext& m_context;
};

} // namespace mazhou::app
