/*
 * Turns a module's file name into a callable function in three steps: list the fixed candidate
 * paths, load the first one that is an existing file, and resolve the entry name in it. A step
 * that fails returns the caller's `cannotLoad` text followed by its own reason. No result is kept
 * here, so a later call looks at the disk again.
 */
#include "common/ModuleLoading.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

using namespace Qt::StringLiterals;

#ifndef MAZHOU_MODULE_INSTALL_DIR
#error "MAZHOU_MODULE_INSTALL_DIR: the modules' folder relative to the installed executables"
#endif

namespace mazhou {

QStringList moduleCandidates(const QString& fileName)
{
    // applicationDirPath() needs the application object. loadModuleEntry reports the empty list as
    // a program that has not finished starting.
    if (!QCoreApplication::instance())
        return {};
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {programDir.filePath(fileName),
            QDir::cleanPath(programDir.filePath(QStringLiteral(MAZHOU_MODULE_INSTALL_DIR) + u'/' + fileName))};
}

Result<QFunctionPointer> loadModuleEntry(const QString& fileName, const char* entry, const QString& cannotLoad)
{
    const QStringList candidates = moduleCandidates(fileName);
    if (candidates.isEmpty())
        return fail(cannotLoad + u"程序尚未启动完成，无法确定组件位置"_s);
    QString file;
    // Existence alone decides: if the first file is there but does not load, the second is not
    // tried.
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) {
            file = candidate;
            break;
        }
    }
    if (file.isEmpty())
        return fail(cannotLoad + u"找不到 "_s + QDir::toNativeSeparators(candidates.last()) + u"，请重新安装码舟"_s);

    // Never unloaded: what the module made (and its resources) stays in use until the end.
    QLibrary library(file);
    // Has to come before load(), which is where the hint is applied.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load())
        return fail(cannotLoad + QDir::toNativeSeparators(file) + u"（"_s + library.errorString() + u"）"_s);
    const QFunctionPointer function = library.resolve(entry);
    if (!function)
        return fail(cannotLoad + QDir::toNativeSeparators(file) + u" 与本程序的版本不符"_s);
    return function;
}

} // namespace mazhou
