#pragma once

// zbar over grey levels, its symbols named as ZXing names them.
#include "decode/EngineModule.h"

namespace mazhou::decodemodule {

QList<decode::ZbarSymbol> scanWithZbar(const std::uint8_t* grey, int width, int height, decode::DecodeTarget target);

} // namespace mazhou::decodemodule
