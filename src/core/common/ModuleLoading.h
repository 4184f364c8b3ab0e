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

#include <mutex>

namespace mazhou {

/// The files tried, in order, for the module `fileName`. Empty without a QCoreApplication.
QStringList moduleCandidates(const QString& fileName);

/// Loads the module `fileName` (once; it is never unloaded) and resolves its `entry`.
/// Fails with `cannotLoad` + "找不到 …，请重新安装码舟" naming where it belongs, or +
/// the file and the loader's reason, or + "… 与本程序的版本不符" when it has no such entry.
Result<QFunctionPointer> loadModuleEntry(const QString& fileName, const char* entry, const QString& cannotLoad);

/// One module whose `entry` (a function without arguments) makes its `Engines`: loaded on the
/// first successful call and kept for the process. A failure is not kept, so a module put in
/// place later is found by the next call. Fails as loadModuleEntry, or with `cannotLoad` +
/// "未能初始化" when the entry makes nothing. Thread-safe.
template <typename Engines>
class LoadedModule {
public:
    LoadedModule(QString fileName, const char* entry, QString cannotLoad)
        : m_fileName(std::move(fileName)), m_entry(entry), m_cannotLoad(std::move(cannotLoad))
    {
    }

    Result<Engines*> engines()
    {
        const std::lock_guard lock(m_mutex);
        if (!m_engines) {
            const Result<QFunctionPointer> made = loadModuleEntry(m_fileName, m_entry, m_cannotLoad);
            if (!made)
                return fail(made.error());
            m_engines = reinterpret_cast<Engines* (*)()>(*made)();
            if (!m_engines)
                return fail(m_cannotLoad + QStringLiteral("未能初始化"));
        }
        return m_engines;
    }

private:
    const QString m_fileName;
    const char* const m_entry;
    const QString m_cannotLoad;
    std::mutex m_mutex;
    Engines* m_engines = nullptr;
};

} // namespace mazhou
