#pragma once

#include <QIcon>

namespace mazhou::app {

/// "开始解码": a play triangle in a circle, on the line-icon grid.
QIcon startDecodingIcon();

} // namespace mazhou::app
