/*
 * Finds image and other decodable files in folders or in mixed lists of paths, and reads image
 * files into memory. Listing walks the folders with a filter function that decides by the file's
 * path; resolving adds sorting and the removal of duplicates; reading loads each resulting path in
 * turn. The two public families, for images and for decodable files, differ only in the filter
 * they pass. Errors stop the work at once: one unreadable folder or file fails the whole call, and
 * no partial list is returned.
 */
#include "host/ImageFileCommands.h"

#include "host/FileNames.h"
#include "host/FsPath.h"

#include <QFile>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace mazhou::host {

namespace fs = std::filesystem;

namespace {

using PathFilter = bool (*)(const QString&);

// Appends to `found` in the order the system gives, which is unspecified, so callers that need an
// order sort afterwards. `visited` must be shared by the whole walk, or a link to a parent folder
// would recurse without end.
Status listInto(const fs::path& directory, bool recursive, PathFilter wanted, QStringList& found, QSet<QString>& visited)
{
    // Links may lead back to a directory already being listed: list each real directory once.
    std::error_code error;
    const fs::path real = fs::canonical(directory, error);
    if (!error) {
        const QString key = fromFsPath(real);
        if (visited.contains(key))
            return {};
        visited.insert(key);
    }

    fs::directory_iterator entries(directory, error);
    if (error)
        return fail(systemText(error));
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error)
            return fail(systemText(error));
        const fs::path entry = entries->path();
        std::error_code statError;
        // A link that leads nowhere has neither of the two types tested below and is passed over
        // without an error.
        const fs::file_status status = fs::status(entry, statError); // links followed
        if (fs::is_directory(status)) {
            if (recursive) {
                if (auto listed = listInto(entry, recursive, wanted, found, visited); !listed)
                    return listed;
            }
        } else if (fs::is_regular_file(status)) {
            const QString path = fromFsPath(entry);
            if (wanted(path))
                found.append(path);
        }
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops as if it were
    // finished; this check tells the two cases apart.
    if (error)
        return fail(systemText(error));
    return {};
}

template <typename Read>
Result<QList<ImageFileItem>> readAll(const QStringList& paths, Read read)
{
    QList<ImageFileItem> items;
    items.reserve(paths.size());
    for (const QString& path : paths) {
        auto item = read(path);
        if (!item)
            return fail(item.error());
        items.append(std::move(*item));
    }
    return items;
}

Result<QStringList> listFiles(const QString& directory, bool recursive, PathFilter wanted)
{
    QStringList found;
    // A fresh set for each call: a folder reached through two calls is listed both times, and
    // resolvePaths removes the repeated paths.
    QSet<QString> visited;
    if (auto listed = listInto(toFsPath(directory), recursive, wanted, found, visited); !listed)
        return fail(listed.error());
    return found;
}

Result<QStringList> resolvePaths(const QStringList& paths, bool includeSubdirectories, PathFilter wanted)
{
    QStringList taken;
    for (const QString& path : paths) {
        std::error_code error;
        const fs::file_status status = fs::status(toFsPath(path), error);
        // The filter applies to files named directly as well. A file it refuses, or a path that
        // does not exist, is dropped without an error.
        if (fs::is_regular_file(status) && wanted(path)) {
            taken.append(path);
        } else if (fs::is_directory(status)) {
            auto listed = listFiles(path, includeSubdirectories, wanted);
            if (!listed)
                return fail(listed.error());
            taken.append(*listed);
        }
    }
    sortPaths(taken);

    // Sorting has put equal keys next to each other, so comparing with the previous key is enough.
    // A file given both by itself and through its folder is kept once.
    QStringList unique;
    QByteArray previousKey;
    for (const QString& path : taken) {
        const QByteArray key = pathSortKey(path);
        if (!unique.isEmpty() && key == previousKey)
            continue;
        unique.append(path);
        previousKey = key;
    }
    return unique;
}


} // namespace

Result<QStringList> listImages(const QString& directory, bool recursive)
{
    return listFiles(directory, recursive, isImagePath);
}

Result<QStringList> listDecodableFiles(const QString& directory, bool recursive)
{
    return listFiles(directory, recursive, isDecodablePath);
}

void sortPaths(QStringList& paths)
{
    // The order is by bytes, not by number: "page10.png" comes before "page2.png" because "1" is
    // less than "2". Paths with equal keys keep their earlier order.
    std::stable_sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
        return pathSortKey(a) < pathSortKey(b);
    });
}

QString readFailedText(const QString& path, const QString& errorText)
{
    return u"Failed to read "_s + displayPath(path) + u": "_s + errorText;
}

Result<ImageFileItem> readImageFileItem(const QString& path)
{
    // The path's own bytes are opened (not its display text), so names that are not UTF-8 read too.
    QFile file;
    QString errorText;
    if (!openForReading(file, path, errorText))
        return fail(readFailedText(path, errorText));
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got even when it fails, so only the file's error state reveals
    // an incomplete read.
    if (file.error() != QFileDevice::NoError)
        return fail(readFailedText(path, explainSystemText(file.errorString())));
    return ImageFileItem{fileStemOf(path), path, std::move(bytes)};
}

Result<QList<ImageFileItem>> listImageFiles(const QString& directory, bool includeSubdirectories)
{
    std::error_code error;
    // The error code is not looked at, so a folder whose status cannot be read gets the same
    // message as a missing one.
    if (!fs::is_directory(toFsPath(directory), error))
        return fail(u"Directory does not exist"_s);
    auto paths = listImages(directory, includeSubdirectories);
    if (!paths)
        return fail(paths.error());
    sortPaths(*paths);
    return readAll(*paths, readImageFileItem);
}

Result<QStringList> resolveImagePaths(const QStringList& paths, bool includeSubdirectories)
{
    return resolvePaths(paths, includeSubdirectories, isImagePath);
}

Result<QStringList> resolveDecodablePaths(const QStringList& paths, bool includeSubdirectories)
{
    return resolvePaths(paths, includeSubdirectories, isDecodablePath);
}

Result<QList<ImageFileItem>> readImagePaths(const QStringList& paths, bool includeSubdirectories)
{
    auto resolved = resolveImagePaths(paths, includeSubdirectories);
    if (!resolved)
        return fail(resolved.error());
    return readAll(*resolved, readImageFileItem);
}

Result<QList<ImageFileItem>> readImageFiles(const QStringList& paths)
{
    // Takes the paths as they are: no filter, no sorting and no removal of duplicates, so the
    // items match the input one for one.
    return readAll(paths, readImageFileItem);
}

} // namespace mazhou::host
