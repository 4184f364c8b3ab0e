#pragma once

#include <QString>

namespace mazhou::app {

// The style sheet rules of each view folder, appended to the shared sheet (Theme.cpp).
// Each lives in its folder: src/app/<folder>/<Folder>Style.cpp.
QString generatorStyleSheet();
QString settingsStyleSheet();
QString batchStyleSheet();
QString decodeStyleSheet();
QString toolsStyleSheet();

} // namespace mazhou::app
