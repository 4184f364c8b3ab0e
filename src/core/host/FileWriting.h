#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

namespace mazhou::host {

/// Creates `directory` with every missing parent; no error when it exists.
/// Fails with the system's error text.
Status createDirectories(const QString& directory);

/// Writes `bytes` as the whole content of `path`, creating or replacing the file.
/// The bytes go to a temporary file in the same directory that is renamed into place,
/// so an interrupted write never leaves a half-written file. A symbolic link standing
/// at `path` is replaced by the file, never followed. Fails with the system's error text.
Status writeFileReplacing(const QString& path, const QByteArray& bytes);

} // namespace mazhou::host
