#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

namespace mazhou::host {

/// The largest configuration file read: far above any real one, even with a logo and a
/// background picture inside as data URLs.
inline constexpr qint64 kMaxConfigFileBytes = qint64(64) << 20;

/// Reads the whole of the regular file at `path` (its real bytes, see FsPath.h), at most
/// `maxBytes` of it. Never blocks on a FIFO and never reads a device: anything that is not a
/// regular file fails with "不是普通文件，未读取"; a longer file (or one that grows past the
/// limit while being read) with "文件过大（超过 N MB），未读取". Other failures: the checkPathText
/// messages, or the system's error text.
Result<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

} // namespace mazhou::host
