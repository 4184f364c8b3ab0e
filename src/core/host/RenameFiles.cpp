#include "host/RenameFiles.h"

#include "common/Paths.h"
#include "common/Result.h"
#include "host/FileNames.h"
#include "host/FsPath.h"

#include <QHash>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

using namespace Qt::StringLiterals;

namespace mazhou::host {

namespace fs = std::filesystem;

namespace {

struct PreparedRename {
    fs::path source;
    std::optional<fs::path> target; // none when the source has no directory part
    RenameResult result;
};

// The directory a path lies in; none for an empty path or a root.
std::optional<fs::path> directoryPart(const fs::path& path)
{
    if (path.empty() || path == path.root_path())
        return std::nullopt;
    fs::path withoutTrailing = path;
    if (!withoutTrailing.has_filename())
        withoutTrailing = withoutTrailing.parent_path();
    return withoutTrailing.parent_path();
}

// Renames, never replacing what may have appeared at the target since it was checked.
mazhou::Status renameWithoutReplacing(const fs::path& source, const fs::path& target)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno == EEXIST)
        return fail(u"TARGET_EXISTS"_s);
    if (errno != EINVAL && errno != ENOSYS) // a file system without the flag falls back below
        return fail(systemText(std::error_code(errno, std::generic_category())));
#endif
    std::error_code error;
    fs::rename(source, target, error);
    if (error)
        return fail(systemText(error));
    return {};
}

QString targetKey(const fs::path& target)
{
    return lowerCaseKeepingBytes(fromFsPath(target));
}

PreparedRename prepare(const RenamePayload& item)
{
    PreparedRename prepared;
    prepared.source = toFsPath(item.path);
    prepared.result.path = item.path;
    const QString oldName = lastPathComponent(item.path);
    prepared.result.oldName = hasUndecodableBytes(oldName) ? QString() : oldName; // only a name that is valid Unicode
    prepared.result.newName = sanitizeFileName(item.newName);
    if (const auto directory = directoryPart(prepared.source)) {
        prepared.target = *directory / toFsPath(prepared.result.newName);
        prepared.result.newPath = fromFsPath(*prepared.target);
    }
    return prepared;
}

void failWith(RenameResult& result, const QString& error)
{
    result.success = false;
    result.error = error;
}

void decideAndAct(PreparedRename& item, const QHash<QString, int>& targetUses)
{
    RenameResult& result = item.result;
    if (!item.target)
        return failWith(result, u"INVALID_PATH"_s);

    std::error_code error;
    if (!fs::is_regular_file(fs::status(item.source, error)))
        return failWith(result, u"SOURCE_NOT_FOUND"_s);
    if (result.newName.isEmpty())
        return failWith(result, u"EMPTY_NAME"_s);
    if (targetUses.value(targetKey(*item.target)) > 1)
        return failWith(result, u"DUPLICATE_NAME"_s);
    if (item.source == *item.target) {
        result.success = true;
        return;
    }
    if (fs::exists(fs::symlink_status(*item.target, error)))
        return failWith(result, u"TARGET_EXISTS"_s);

    if (auto moved = renameWithoutReplacing(item.source, *item.target); !moved)
        return failWith(result, moved.error());
    result.success = true;
}

} // namespace

QList<RenameResult> renameFiles(const QList<RenamePayload>& items)
{
    // Phase 1: every target is known, and counted, before anything moves.
    QList<PreparedRename> prepared;
    QHash<QString, int> targetUses;
    for (const RenamePayload& item : items) {
        prepared.append(prepare(item));
        if (prepared.last().target)
            ++targetUses[targetKey(*prepared.last().target)];
    }

    // Phase 2: decide and act, in order.
    QList<RenameResult> results;
    for (PreparedRename& item : prepared) {
        decideAndAct(item, targetUses);
        results.append(item.result);
    }
    return results;
}

} // namespace mazhou::host
