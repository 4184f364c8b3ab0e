#pragma once

#include "app/common/ViewContext.h"
#include "app/views/ToolViewPage.h"

namespace mazhou::app {

/// The text tools view: cleaning and extraction of pasted text.
class TextToolsView : public ToolViewPage {
    Q_OBJECT
public:
    explicit TextToolsView(ViewContext& context, QWidget* parent = nullptr);

private:
    ViewContext& m_context;
};

} // namespace mazhou::app
