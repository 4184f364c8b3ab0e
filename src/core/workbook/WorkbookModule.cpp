#include "workbook/WorkbookModule.h"

#include "common/ModuleLoading.h"

#include <mutex>

using namespace Qt::StringLiterals;

#if MAZHOU_WORKBOOK_MODULE_LINKED
// Built into this program (the fuzzing build): no module to load.
extern "C" mazhou::workbook::WorkbookEngines* mazhouWorkbookEngines1();
#elif !defined(MAZHOU_WORKBOOK_MODULE_FILE)
#error "MAZHOU_WORKBOOK_MODULE_FILE: the module's file name (set by src/core/CMakeLists.txt)"
#endif

namespace mazhou::workbook {

Result<WorkbookEngines*> workbookEngines()
{
#if MAZHOU_WORKBOOK_MODULE_LINKED
    return mazhouWorkbookEngines1();
#else
    // A failure is not kept: a module put in place later is found by the next call.
    static std::mutex mutex;
    static WorkbookEngines* loaded = nullptr;
    const std::lock_guard lock(mutex);
    if (!loaded) {
        const Result<QFunctionPointer> entry =
            loadModuleEntry(QStringLiteral(MAZHOU_WORKBOOK_MODULE_FILE), kWorkbookEnginesEntry, u"无法加载工作簿组件："_s);
        if (!entry)
            return fail(entry.error());
        loaded = reinterpret_cast<WorkbookEnginesEntry>(*entry)();
        if (!loaded)
            return fail(u"无法加载工作簿组件：未能初始化"_s);
    }
    return loaded;
#endif
}

} // namespace mazhou::workbook
