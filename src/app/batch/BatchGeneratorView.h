#pragma once

#include "app/common/ViewContext.h"
#include "app/views/ToolViewPage.h"

namespace mazhou::app {

/// The batch generator view: a workbook's rows turned into one PNG each.
class BatchGeneratorView : public ToolViewPage {
    Q_OBJECT
public:
    explicit BatchGeneratorView(ViewContext& context, QWidget* parent = nullptr);

private:
    ViewContext& m_context;
};

} // namespace mazhou::app
