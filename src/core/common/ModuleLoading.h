#pragma once

// The program's own modules: shared libraries it loads on first use, so that what only some
// commands need (the decoders, the workbook libraries) is never mapped by the others.
// A module is looked for only in fixed places beside the running executable (never in the
// current folder or a search path): next to the executable (the build tree, Windows), then in
// the program's library folder of an installed tree (bin/../lib/mazhou).
#include "common/Result.h"

#include <QFunctionPointer>
#include <QString>
#include <QStringList>

namespace mazhou {

/// The files tried, in order, for the module `fileName`. Empty without a QCoreApplication.
QStringList moduleCandidates(const QString& fileName);

/// Loads the module `fileName` (once; it is never unloaded) and resolves its `entry`.
/// Fails with `cannotLoad` + "找不到 …，请重新安装码舟" naming where it belongs, or +
/// the file and the loader's reason, or + "… 与本程序的版本不符" when it has no such entry.
Result<QFunctionPointer> loadModuleEntry(const QString& fileName, const char* entry, const QString& cannotLoad);

} // namespace mazhou
