#include "decode/EngineModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <mutex>

using namespace Qt::StringLiterals;

#ifndef MAZHOU_ENGINE_MODULE_FILE
#error "MAZHOU_ENGINE_MODULE_FILE: the module's file name (set by src/core/CMakeLists.txt)"
#endif
#ifndef MAZHOU_ENGINE_MODULE_INSTALL_DIR
#error "MAZHOU_ENGINE_MODULE_INSTALL_DIR: the module's folder relative to the installed executables"
#endif

namespace mazhou::decode {

namespace {

QString cannotLoadText(const QString& why)
{
    return u"无法加载解码组件："_s + why;
}

Result<DecodeEngines*> loadEngines()
{
    const Result<QString> file = findEngineModule();
    if (!file)
        return fail(file.error());
    // Never unloaded: the detector and the module's resources stay in use until the end.
    static QLibrary library;
    library.setFileName(*file);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load())
        return fail(cannotLoadText(QDir::toNativeSeparators(*file) + u"（"_s + library.errorString() + u"）"_s));
    const auto entry = reinterpret_cast<DecodeEnginesEntry>(library.resolve(kDecodeEnginesEntry));
    if (!entry)
        return fail(cannotLoadText(QDir::toNativeSeparators(*file) + u" 与本程序的版本不符"_s));
    DecodeEngines* engines = entry();
    if (!engines)
        return fail(cannotLoadText(QDir::toNativeSeparators(*file) + u" 未能初始化"_s));
    return engines;
}

} // namespace

QStringList engineModuleCandidates()
{
    if (!QCoreApplication::instance())
        return {};
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral(MAZHOU_ENGINE_MODULE_FILE);
    return {programDir.filePath(name),
            QDir::cleanPath(programDir.filePath(QStringLiteral(MAZHOU_ENGINE_MODULE_INSTALL_DIR) + u'/' + name))};
}

Result<QString> findEngineModule()
{
    const QStringList candidates = engineModuleCandidates();
    if (candidates.isEmpty())
        return fail(cannotLoadText(u"程序尚未启动完成，无法确定组件位置"_s));
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return fail(cannotLoadText(u"找不到 "_s + QDir::toNativeSeparators(candidates.last()) + u"，请重新安装码舟"_s));
}

Result<DecodeEngines*> decodeEngines()
{
    // A failure is not kept: a module put in place later is found by the next call.
    static std::mutex mutex;
    static DecodeEngines* loaded = nullptr;
    const std::lock_guard lock(mutex);
    if (!loaded) {
        const Result<DecodeEngines*> engines = loadEngines();
        if (!engines)
            return engines;
        loaded = *engines;
    }
    return loaded;
}

} // namespace mazhou::decode
