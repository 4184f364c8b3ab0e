#pragma once

#include "common/Result.h"
#include "host/HostTypes.h"

#include <QList>

namespace mazhou::host {

/// save_images: writes each payload as <sanitised name>.png into `outputDir` (created with its
/// parents first, also for an empty list). A repeated name (letter case significant) gets
/// _2, _3 … before ".png". Messages: the system's text, "Invalid output path",
/// "Output path is outside the target directory", "Failed to resolve output directory: …",
/// "Failed to resolve output path: …". Files written before a failure stay on disk.
Result<SaveResult> saveImages(const QString& outputDir, const QList<ImagePayload>& images);

/// save_files: as saveImages, but the sanitised name is used as it is, repeats are counted
/// without regard to letter case, and a repeat is numbered before its extension
/// (a.b.c twice → a.b.c, a.b_2.c; archive twice → archive, archive_2).
Result<SaveResult> saveFiles(const QString& outputDir, const QList<ImagePayload>& files);

/// Checks that `outputPath` lies directly in `outputDir` once both are canonical.
Status checkOutputPath(const QString& outputDir, const QString& outputPath);

} // namespace mazhou::host
