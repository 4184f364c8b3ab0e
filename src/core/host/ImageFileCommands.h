#pragma once

#include "common/Result.h"
#include "host/HostTypes.h"

#include <QList>
#include <QStringList>

namespace mazhou::host {

/// The image files in `directory` (and, when `recursive`, in its subdirectories at any depth,
/// links followed; a directory reached twice through links is listed once), in the order the
/// system delivers them. Fails with the system's error text when a directory cannot be read.
Result<QStringList> listImages(const QString& directory, bool recursive);
/// The same for what the decoder reads: images and PDF files (isDecodablePath).
Result<QStringList> listDecodableFiles(const QString& directory, bool recursive);

/// Sorts paths by their lower-cased UTF-8 form, stable.
void sortPaths(QStringList& paths);

/// "Failed to read <path>: <errorText>", the text of a file that cannot be read.
QString readFailedText(const QString& path, const QString& errorText);

/// Reads one file into an ImageFileItem. Fails with "Failed to read <path>: <system text>".
Result<ImageFileItem> readImageFileItem(const QString& path);

/// list_image_files: the images of `directory`, sorted, each read whole.
/// Fails with "Directory does not exist" or the first read failure.
Result<QList<ImageFileItem>> listImageFiles(const QString& directory, bool includeSubdirectories);

/// resolve_image_paths: image files and the images of directories among `paths`, sorted, each
/// file once (paths equal without regard to letter case count as one; the first is kept).
/// Missing paths and files that are not images are skipped silently.
Result<QStringList> resolveImagePaths(const QStringList& paths, bool includeSubdirectories);
/// The same for what the decoder reads: images and PDF files (isDecodablePath).
Result<QStringList> resolveDecodablePaths(const QStringList& paths, bool includeSubdirectories);

/// read_image_paths: resolveImagePaths, then each path read whole.
Result<QList<ImageFileItem>> readImagePaths(const QStringList& paths, bool includeSubdirectories);

/// read_image_files: each path as given, in order, read whole (no filter, no sorting).
Result<QList<ImageFileItem>> readImageFiles(const QStringList& paths);

} // namespace mazhou::host
