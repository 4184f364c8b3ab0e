/*
 * Wraps a rename run in an undo record and reverses the recorded run later. applyRenameRecorded
 * stores the planned pairs, calls applyRename and then narrows the record to the pairs that
 * succeeded; undoLastRename loads the record, has undoRenamePairs work through it and clears it.
 * The record must be stored before the first file changes, or a run cut short could not be undone.
 * A file that cannot go back does not stop the others; its reason is collected in the outcome.
 */
#include "tools/RenameUndo.h"

#include "host/FileNames.h"
#include "host/FsPath.h"
#include "host/RenameFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace mazhou::tools {

namespace fs = std::filesystem;

namespace {

// Looks at the entry itself without following links, so a dangling link counts as present.
bool isPresent(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

/// Renames `from` to `to` unless something is named `to`: the empty text, or why not.
QString renameBack(const fs::path& from, const fs::path& to)
{
#ifdef RENAME_NOREPLACE
    // The check and the rename are one step in the kernel, so a file that turns up at `to`
    // meanwhile is not overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno == EEXIST)
        return u"原文件名已被占用"_s;
    // EINVAL and ENOSYS can mean that the flag is not supported here, so they go on to the
    // fallback; other errors are final.
    if (errno != EINVAL && errno != ENOSYS)
        return host::systemText(std::error_code(errno, std::generic_category()));
#endif
    // A file system without the flag: check, then rename (the window between is tiny).
    if (isPresent(to))
        return u"原文件名已被占用"_s;
    std::error_code error;
    // On POSIX this call replaces an existing file, so the check above has to come first.
    fs::rename(from, to, error);
    return error ? host::systemText(error) : QString();
}

QString shownName(const QString& path)
{
    return host::displayPath(host::lastPathComponent(path));
}

} // namespace

QList<store::RenamePair> plannedRenamePairs(const QList<RenamePreviewItem>& preview)
{
    QList<store::RenamePair> pairs;
    for (const host::RenamePayload& item : readyRenameItems(preview)) {
        const fs::path source = host::toFsPath(item.path);
        // Undo looks the file up by this path, so the name goes through the host's own sanitising,
        // which may differ from the preview's cleaning.
        const fs::path target = source.parent_path() / host::toFsPath(host::sanitizeFileName(item.newName));
        pairs.append({item.path, host::fromFsPath(target)});
    }
    return pairs;
}

QList<store::RenamePair> completedRenamePairs(const QList<host::RenameResult>& results)
{
    QList<store::RenamePair> pairs;
    for (const host::RenameResult& result : results) {
        if (result.success && !result.newPath.isEmpty() && result.newPath != result.path)
            pairs.append({result.path, result.newPath});
    }
    return pairs;
}

RenameUndoOutcome undoRenamePairs(const QList<store::RenamePair>& pairs)
{
    RenameUndoOutcome outcome;
    if (pairs.isEmpty()) {
        outcome.notice = {NoticeTone::Warn, u"没有可撤销的改名"_s, u"还没有执行过改名，或上次改名已经撤销。"_s};
        return outcome;
    }
    // Backwards, so that chains come apart: after b → c and then a → b, b must return to a before
    // c can take the name b again.
    for (auto pair = pairs.crbegin(); pair != pairs.crend(); ++pair) {
        const fs::path oldPath = host::toFsPath(pair->oldPath);
        const fs::path newPath = host::toFsPath(pair->newPath);
        const bool renamed = isPresent(newPath);
        QString problem;
        if (!renamed)
            problem = isPresent(oldPath) ? QString() : u"文件已不存在"_s; // back already, or gone
        else
            problem = renameBack(newPath, oldPath);
        if (problem.isEmpty())
            ++outcome.restored;
        else
            outcome.problems << shownName(pair->newPath) + u"："_s + problem;
    }
    if (outcome.problems.isEmpty()) {
        outcome.notice = {NoticeTone::Success, u"已撤销上次改名"_s, u"恢复 %1 个文件"_s.arg(outcome.restored)};
    } else {
        outcome.notice = {NoticeTone::Warn, u"撤销完成，存在未恢复项"_s,
                          u"恢复 %1 个，未恢复 %2 个：%3"_s.arg(outcome.restored)
                              .arg(outcome.problems.size())
                              .arg(outcome.problems.join(u"；"_s))};
    }
    return outcome;
}

RenameRunOutcome applyRenameRecorded(const QList<RenamePreviewItem>& preview,
                                     const QList<host::RenameResult>& runResults, store::KeyValueStore& store)
{
    // Asked here as well as in applyRename, because a blocked run must not overwrite the record of
    // the previous one.
    if (const std::optional<ToolNotice> blocker = renameRunBlocker(preview, runResults))
        return {std::nullopt, *blocker};
    if (const Status recorded = store::saveRenameUndo(store, plannedRenamePairs(preview)); !recorded)
        return {std::nullopt, {NoticeTone::Error, u"改名未执行"_s, u"无法记录撤销信息：%1"_s.arg(recorded.error())}};
    RenameRunOutcome outcome = applyRename(preview, runResults);
    if (outcome.results)
        (void)store::saveRenameUndo(store, completedRenamePairs(*outcome.results)); // the planned pairs stay on failure: undo skips those not renamed
    return outcome;
}

RenameUndoOutcome undoLastRename(store::KeyValueStore& store)
{
    const Result<QList<store::RenamePair>> pairs = store::loadRenameUndo(store);
    if (!pairs)
        return {0, {}, {NoticeTone::Error, u"撤销失败"_s, pairs.error()}};
    RenameUndoOutcome outcome = undoRenamePairs(*pairs);
    // Cleared after the renames, so an undo cut short still finds its record. An empty record
    // needs no write.
    if (!pairs->isEmpty())
        (void)store::saveRenameUndo(store, {});
    return outcome;
}

} // namespace mazhou::tools
