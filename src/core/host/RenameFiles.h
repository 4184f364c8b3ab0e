#pragma once

#include "host/HostTypes.h"

#include <QList>

namespace mazhou::host {

/// rename_files: renames each file within its own directory to sanitizeFileName(newName) and
/// reports every item, in order. Clashes inside the request are found before anything moves;
/// an existing file is never replaced; one failing item never stops the others.
/// Item errors: "INVALID_PATH", "SOURCE_NOT_FOUND", "EMPTY_NAME", "DUPLICATE_NAME",
/// "TARGET_EXISTS", or the system's text of a failed rename.
QList<RenameResult> renameFiles(const QList<RenamePayload>& items);

} // namespace mazhou::host
