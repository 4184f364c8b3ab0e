#pragma once

#include "common/Result.h"
#include "host/FileWriting.h"
#include "host/HostTypes.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace mazhou::host {

/// The names one run has used: numbering goes on across every call that shares the table,
/// and no call replaces a file an earlier call of the same table wrote.
struct SaveNameTable {
    // Sanitised name (by the command's key) → payloads so far. A name listed here has its
    // plain file name (the first payload's, uncut: x.png) taken, so those are not listed again
    // in `written`: a run of 10,000 distinct names keeps one entry each, not two.
    QHash<QString, int> uses;
    QSet<QString> written; // the other file names written (numbered or cut), by the key
};

/// save_images: writes each payload as <sanitised name>.png into `outputDir` (created with its
/// parents first, also for an empty list). A name longer than the file system takes (255 bytes)
/// is cut on a character boundary before its number and extension. A repeated name (letter case significant) gets
/// _2, _3 … before ".png". Messages: the system's text, "Invalid output path",
/// "Output path is outside the target directory", "Failed to resolve output directory: …",
/// "Failed to resolve output path: …". Files written before a failure stay on disk.
Result<SaveResult> saveImages(const QString& outputDir, const QList<ImagePayload>& images);
/// saveImages numbering across every call sharing `names` (a batch run's groups of 40), each file
/// ending in `extension` (".png", ".svg" or ".pdf"). With Durability::Checked the files are not
/// flushed one by one: the caller syncs once when the run is done.
Result<SaveResult> saveImages(const QString& outputDir, const QList<ImagePayload>& images, SaveNameTable& names,
                              Durability durability = Durability::Synced,
                              const QString& extension = QStringLiteral(".png"));

/// save_files: as saveImages, but the sanitised name is used as it is, repeats are counted
/// without regard to letter case, and a repeat is numbered before its extension
/// (a.b.c twice → a.b.c, a.b_2.c; archive twice → archive, archive_2).
Result<SaveResult> saveFiles(const QString& outputDir, const QList<ImagePayload>& files);
/// saveFiles numbering across every call sharing `names`.
Result<SaveResult> saveFiles(const QString& outputDir, const QList<ImagePayload>& files, SaveNameTable& names);

/// The file name saveFiles gives the next file named `wanted` under `names`, claimed in
/// `names` as saveFiles would (use a copy of the table to look ahead without claiming).
QString claimSaveFilesName(const QString& wanted, SaveNameTable& names);

/// The file name saveImages gives the next image named `wanted` under `names` (with `extension`),
/// claimed in `names` as saveImages would.
QString claimSaveImagesName(const QString& wanted, SaveNameTable& names, const QString& extension = QStringLiteral(".png"));

/// Checks that `outputPath` lies directly in `outputDir` once both are canonical.
Status checkOutputPath(const QString& outputDir, const QString& outputPath);

} // namespace mazhou::host
