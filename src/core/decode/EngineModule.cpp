/*
 * Resolves the decoding library through a single function-local static, so C++ constructs the
 * loader once even when threads race here, and later calls reuse it.
 */
#include "decode/EngineModule.h"

#include "common/ModuleLoading.h"

using namespace Qt::StringLiterals;

#ifndef MAZHOU_ENGINE_MODULE_FILE
#error "MAZHOU_ENGINE_MODULE_FILE: the module's file name (set by src/core/CMakeLists.txt)"
#endif

namespace mazhou::decode {

Result<DecodeEngines*> decodeEngines()
{
    static LoadedModule<DecodeEngines> module(QStringLiteral(MAZHOU_ENGINE_MODULE_FILE), kDecodeEnginesEntry,
                                              u"无法加载解码组件："_s);
    return module.engines();
}

} // namespace mazhou::decode
