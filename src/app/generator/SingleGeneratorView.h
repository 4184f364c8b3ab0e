#pragma once

#include "app/common/ViewContext.h"
#include "app/views/ToolViewPage.h"

namespace mazhou::app {

/// The single code generator view: content, live preview, download and the generation records.
class SingleGeneratorView : public ToolViewPage {
    Q_OBJECT
public:
    explicit SingleGeneratorView(ViewContext& context, QWidget* parent = nullptr);

private:
    ViewContext& m_context;
};

} // namespace mazhou::app
