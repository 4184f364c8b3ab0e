/*
 * Provides the workbook engines, either straight from the linked entry function or through a
 * holder that loads the module's library.
 */
#include "workbook/WorkbookModule.h"

#include "common/ModuleLoading.h"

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
    // Constructed once, on the first call, even when several threads arrive together; later calls
    // ask the same holder.
    static LoadedModule<WorkbookEngines> module(QStringLiteral(MAZHOU_WORKBOOK_MODULE_FILE), kWorkbookEnginesEntry,
                                                u"无法加载工作簿组件："_s);
    return module.engines();
#endif
}

} // namespace mazhou::workbook
