#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

namespace mazhou::host {

/// Creates `directory` with every missing parent; no error when it exists.
/// Fails with the system's error text.
Status createDirectories(const QString& directory);

/// When a replacing write waits for the disk.
enum class DiskSync {
    EachFile,  ///< the file is on the disk before the call returns
    Deferred,  ///< the caller makes it durable later, with syncFileSystemOf once for many files
};

/// Writes `bytes` as the whole content of `path`, creating or replacing the file.
/// The bytes go to a temporary file in the same directory that is renamed into place,
/// so an interrupted write never leaves a half-written file. A symbolic link standing
/// at `path` is replaced by the file, never followed. Fails with the system's error text.
Status writeFileReplacing(const QString& path, const QByteArray& bytes, DiskSync sync = DiskSync::EachFile);

/// Puts everything written so far into `directory` on the disk: its files and its names
/// (one sync of the file system that holds it). Fails with the system's error text.
Status syncFileSystemOf(const QString& directory);

} // namespace mazhou::host
