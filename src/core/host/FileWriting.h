#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

namespace mazhou::host {

/// How far a written file must have gone towards the disk before its write reports success.
enum class Durability {
    /// The file's bytes are flushed to the device (fsync) before it takes its final name, and the
    /// rename itself is flushed after. For single files the user asked for.
    Synced,
    /// Every write, and the close, is still checked, so a full disk or a quota fails the write and
    /// no incomplete file takes the final name; only the per-file fsync is left out. For runs of
    /// many files whose caller makes the whole run durable at once (syncFileSystemOf at its end).
    Checked,
};

/// Fails with "路径无效：含有空字符" when `path` holds a NUL character (the system would read
/// the path only up to it and so name another file), or "路径为空" when it is empty.
Status checkPathText(const QString& path);

/// Creates `directory` with every missing parent; no error when it exists.
/// Fails with the checkPathText messages or the system's error text.
Status createDirectories(const QString& directory);

/// Writes `bytes` as the whole content of `path`, creating or replacing the file.
/// The bytes go to a hidden temporary file in the same directory; every write and the close are
/// checked (and the bytes flushed under Durability::Synced) before it is renamed into place, so a
/// full disk, a quota or an interrupted write never leaves an incomplete file under `path`; on any
/// failure the temporary file is removed. A replaced file keeps its permissions. A symbolic link
/// standing at `path` is replaced by the file, never followed. Anything else that is not a
/// regular file (a directory, a device, a FIFO, a socket) is refused with
/// "目标不是普通文件，未写入" and left as it is.
/// Other failures: the checkPathText messages, or the system's error text.
Status writeFileReplacing(const QString& path, const QByteArray& bytes, Durability durability = Durability::Synced);

/// Flushes everything written to the file system that holds `directory` (syncfs), for a caller
/// that wrote a run of files with Durability::Checked. Fails with the system's error text.
Status syncFileSystemOf(const QString& directory);

} // namespace mazhou::host
