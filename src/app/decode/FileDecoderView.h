#pragma once

#include "app/common/ViewContext.h"
#include "app/views/ToolViewPage.h"

namespace mazhou::app {

/// The file decoder view: picked, dropped or pasted images decoded, with the decode records.
class FileDecoderView : public ToolViewPage {
    Q_OBJECT
public:
    explicit FileDecoderView(ViewContext& context, QWidget* parent = nullptr);

private:
    ViewContext& m_context;
};

} // namespace mazhou::app
