#pragma once

// The workbook module: libzip (unpacking .xlsx) and libxlsxwriter (writing .xlsx), with the
// libcrypto both pull in, live in a library of their own, loaded on first use
// (common/ModuleLoading.h), so that commands that never touch a workbook never map them.
#include "common/Result.h"
#include "workbook/WorkbookWriter.h"

#include <QByteArray>
#include <memory>
#include <optional>

namespace mazhou::workbook {

/// One entry of a zip archive being unpacked.
class ZipEntryReader {
public:
    virtual ~ZipEntryReader() = default;
    /// Up to `maxSize` more unpacked bytes into `data`; 0 at the end, -1 for damaged data.
    virtual qint64 read(char* data, qint64 maxSize) = 0;
};

/// A zip archive over bytes the caller keeps alive while it is open.
class ZipArchiveReader {
public:
    virtual ~ZipArchiveReader() = default;
    /// True when the archive holds an entry of that name (UTF-8).
    virtual bool contains(const QByteArray& name) const = 0;
    /// The entry's unpacked size as its directory states it; nothing for a missing entry.
    virtual std::optional<quint64> statedSize(const QByteArray& name) const = 0;
    /// The entry, to be unpacked as it is read; null when it cannot be opened.
    virtual std::unique_ptr<ZipEntryReader> open(const QByteArray& name) const = 0;
};

/// What the module offers. Made once by the module; thread-safe.
class WorkbookEngines {
public:
    /// The archive in `bytes` (kept alive by the caller); null when it is no zip archive.
    virtual std::unique_ptr<ZipArchiveReader> openZip(const QByteArray& bytes) = 0;
    /// writeWorkbook's work (WorkbookWriter.h), with its messages.
    virtual Result<QByteArray> writeWorkbook(const WorkbookSheet& sheet) = 0;

protected:
    ~WorkbookEngines() = default;
};

/// The name of the module's exported function (WorkbookEngines* ()); it carries the interface's
/// version.
inline constexpr char kWorkbookEnginesEntry[] = "mazhouWorkbookEngines1";

/// The module's engines, loaded on the first successful call and kept for the process.
/// Fails with "无法加载工作簿组件：…" saying which file is missing or why it did not load.
Result<WorkbookEngines*> workbookEngines();

} // namespace mazhou::workbook
