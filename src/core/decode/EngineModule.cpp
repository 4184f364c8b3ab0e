#include "decode/EngineModule.h"

#include "common/ModuleLoading.h"

#include <mutex>

using namespace Qt::StringLiterals;

#ifndef MAZHOU_ENGINE_MODULE_FILE
#error "MAZHOU_ENGINE_MODULE_FILE: the module's file name (set by src/core/CMakeLists.txt)"
#endif

namespace mazhou::decode {

Result<DecodeEngines*> decodeEngines()
{
    // A failure is not kept: a module put in place later is found by the next call.
    static std::mutex mutex;
    static DecodeEngines* loaded = nullptr;
    const std::lock_guard lock(mutex);
    if (!loaded) {
        const Result<QFunctionPointer> entry =
            loadModuleEntry(QStringLiteral(MAZHOU_ENGINE_MODULE_FILE), kDecodeEnginesEntry, u"无法加载解码组件："_s);
        if (!entry)
            return fail(entry.error());
        loaded = reinterpret_cast<DecodeEnginesEntry>(*entry)();
        if (!loaded)
            return fail(u"无法加载解码组件：未能初始化"_s);
    }
    return loaded;
}

} // namespace mazhou::decode
