#pragma once

#include "app/common/ViewContext.h"
#include "app/views/ToolViewPage.h"

namespace mazhou::app {

/// The file renaming view: rules, a live preview and the per-file outcome.
class FileRenamerView : public ToolViewPage {
    Q_OBJECT
public:
    explicit FileRenamerView(ViewContext& context, QWidget* parent = nullptr);

private:
    ViewContext& m_context;
};

} // namespace mazhou::app
