#pragma once

#include "app/ViewId.h"

class QWidget;

namespace mazhou::app {

struct ViewContext;

/// The page of `view`, built over `context`.
QWidget* createViewPage(ViewId view, ViewContext& context);

} // namespace mazhou::app
