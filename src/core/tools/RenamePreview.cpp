/*
 * Works out the new name and standing of each selected file, then turns that list into rename
 * requests, a reason not to run, a notice or a badge. buildRenamePreview goes over the selection
 * twice: it computes the names and counts their targets first, and gives statuses afterwards,
 * since a duplicate shows only once the other names are known. The results of the last run come
 * from the caller and are laid over the items by path and new name; no state of a batch is kept
 * here. A run sends what readyRenameItems picks, and renameRunBlocker builds on that and on
 * isRenameLocked.
 */
#include "tools/RenamePreview.h"

#include "common/Paths.h"
#include "host/FsPath.h"
#include "tools/ToolPatterns.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace mazhou::tools {

namespace {

// Ties an outcome to the path and the new name together, so it matches an item only while the
// rules still give that name. Once the rules change, the item falls through to the ordinary
// checks.
QString resultKey(const QString& path, const QString& newName)
{
    return pathKey(path) + u"::"_s + lowerCaseKeepingBytes(newName);
}

// Identifies a target by the directory of `path` and the case-folded new name, so equal names in
// different directories do not clash.
QString targetKey(const QString& path, const QString& newName)
{
    return pathKey(dirName(path)) + u'\\' + lowerCaseKeepingBytes(newName);
}

/// True when the file system holds something named `newName` beside `path` (links
/// included, whether or not they lead anywhere).
bool targetTaken(const QString& path, const QString& newName)
{
    const std::filesystem::path source = host::toFsPath(path);
    // A bare name has no directory to look in, so the target counts as free.
    if (!source.has_parent_path())
        return false;
    std::error_code error;
    // With the error_code form nothing is thrown; a lookup that fails reads as not taken.
    return std::filesystem::exists(std::filesystem::symlink_status(source.parent_path() / host::toFsPath(newName), error));
}

} // namespace

QString renameStatusWord(RenameStatus status)
{
    // There is no default label, so a compiler can warn when a status is added without a word. The
    // return below covers values outside the enumeration.
    switch (status) {
    case RenameStatus::Ready: return u"待改名"_s;
    case RenameStatus::Same: return u"无变化"_s;
    case RenameStatus::Duplicate: return u"重复"_s;
    case RenameStatus::TargetExists: return u"目标已存在"_s;
    case RenameStatus::Invalid: return u"无效"_s;
    case RenameStatus::Success: return u"完成"_s;
    case RenameStatus::Error: return u"失败"_s;
    }
    return {};
}

QString renameStatusName(RenameStatus status)
{
    switch (status) {
    case RenameStatus::Ready: return u"ready"_s;
    case RenameStatus::Same: return u"same"_s;
    case RenameStatus::Duplicate: return u"duplicate"_s;
    case RenameStatus::TargetExists: return u"target-exists"_s;
    case RenameStatus::Invalid: return u"invalid"_s;
    case RenameStatus::Success: return u"success"_s;
    case RenameStatus::Error: return u"error"_s;
    }
    return {};
}

QList<RenamePreviewItem> buildRenamePreview(const QStringList& paths, const RenameRules& rules,
                                            const QList<host::RenameResult>& runResults)
{
    // 1. Outcomes of the last run by path and new name; a later one wins.
    QHash<QString, const host::RenameResult*> outcomes;
    // The hash points into `runResults` instead of copying, so it must not outlive this call.
    for (const host::RenameResult& result : runResults)
        outcomes.insert(resultKey(result.path, result.newName), &result);

    // 2. and 3. New names and how many items share each target.
    // An invalid pattern names nothing: every item says so, and nothing is ready.
    const std::optional<QString> patternError = renamePatternError(rules);
    QRegularExpression pattern;
    // Compiled once for the whole selection. The dereference relies on `patternError`, which comes
    // from compiling the same text: no error there means a pattern here.
    if (rules.useRegex && !rules.find.isEmpty() && !patternError)
        pattern = *compileUserPattern(rules.find);

    QList<RenamePreviewItem> items;
    items.reserve(paths.size());
    QHash<QString, int> targetUses;
    // Names the selected files hold now. The run itself may free them, as with a → b and b → c, so
    // they are not reported as taken on disk.
    QSet<QString> selected;
    for (const QString& path : paths)
        selected.insert(targetKey(path, baseName(path)));
    // The number in a name follows from the position in `paths`: with start 1 and three digits,
    // the third file (i = 2) gets "_003".
    for (qsizetype i = 0; i < paths.size(); ++i) {
        RenamePreviewItem item;
        item.path = paths[i];
        item.oldName = baseName(item.path);
        item.newName = patternError ? QString() : computeNewName(item.path, i, rules, pattern);
        // An empty name has no target; counting it would make nameless files duplicates of each
        // other.
        if (!item.newName.isEmpty())
            ++targetUses[targetKey(item.path, item.newName)];
        items.append(std::move(item));
    }

    // 4. The first matching rule gives status and message.
    for (RenamePreviewItem& item : items) {
        // Outcomes come first: after a successful run the new name exists on disk outside the
        // selection, so the checks below would call it taken.
        if (const auto found = outcomes.constFind(resultKey(item.path, item.newName)); found != outcomes.cend()) {
            const host::RenameResult& outcome = **found;
            item.status = outcome.success ? RenameStatus::Success : RenameStatus::Error;
            item.message = outcome.success ? u"已完成"_s : renameErrorText(outcome.error);
            // The key ignores letter case, so the host's spelling can differ from the computed
            // one; the host's is shown.
            if (!outcome.newName.isEmpty())
                item.newName = outcome.newName;
        } else if (item.oldName.isEmpty()) {
            item.status = RenameStatus::Invalid;
            item.message = u"文件名无效"_s;
        } else if (patternError) {
            // Tested before the empty name, because a bad pattern leaves the name empty too and
            // would be reported with the wrong reason.
            item.status = RenameStatus::Invalid;
            item.message = u"正则表达式无效"_s;
        } else if (item.newName.isEmpty()) {
            item.status = RenameStatus::Invalid;
            item.message = u"新文件名为空"_s;
        } else if (targetUses.value(targetKey(item.path, item.newName)) > 1) {
            // Tested before "unchanged": if a.txt keeps its name and b.txt becomes a.txt, the
            // target counts 2 and both are duplicates.
            item.status = RenameStatus::Duplicate;
            item.message = u"新文件名重复"_s;
        } else if (lowerCaseKeepingBytes(item.oldName) == lowerCaseKeepingBytes(item.newName)) {
            item.status = RenameStatus::Same;
            item.message = u"无变化"_s;
        } else if (!selected.contains(targetKey(item.path, item.newName))
                   && targetTaken(item.path, item.newName)) {
            // The file system is asked last, and only for targets that no selected file holds now.
            item.status = RenameStatus::TargetExists;
            item.message = u"目标文件已存在"_s;
        } else {
            item.status = RenameStatus::Ready;
            item.message = u"等待改名"_s;
        }
    }
    return items;
}

QString renameErrorText(const std::optional<QString>& error)
{
    if (!error || error->isEmpty())
        return u"改名失败"_s;
    static const QHash<QString, QString> words {
        {u"INVALID_PATH"_s, u"文件路径无效"_s},
        {u"SOURCE_NOT_FOUND"_s, u"源文件不存在"_s},
        {u"EMPTY_NAME"_s, u"新文件名为空"_s},
        {u"DUPLICATE_NAME"_s, u"新文件名重复"_s},
        {u"TARGET_EXISTS"_s, u"目标文件已存在"_s},
    };
    return words.value(*error, *error);
}

// One success is enough, because that file may no longer stand under the path in the selection. A
// run in which everything failed leaves the batch open for another try.
bool isRenameLocked(const QList<host::RenameResult>& runResults)
{
    return std::any_of(runResults.cbegin(), runResults.cend(),
                       [](const host::RenameResult& result) { return result.success; });
}

// Goes by the statuses as they were when the preview was built; the disk is not looked at again.
QList<host::RenamePayload> readyRenameItems(const QList<RenamePreviewItem>& preview)
{
    QList<host::RenamePayload> items;
    for (const RenamePreviewItem& item : preview) {
        if (item.status == RenameStatus::Ready)
            items.append({item.path, item.newName});
    }
    return items;
}

std::optional<ToolNotice> renameRunBlocker(const QList<RenamePreviewItem>& preview,
                                           const QList<host::RenameResult>& runResults)
{
    // The lock is tested first: after a full success no item is ready either, and the other notice
    // would mislead.
    if (isRenameLocked(runResults))
        return ToolNotice{NoticeTone::Warn, u"请重新选择文件"_s, u"本批文件已经执行过改名，重新选择文件后可继续处理。"_s};
    if (readyRenameItems(preview).isEmpty())
        return ToolNotice{NoticeTone::Warn, u"没有需要改名的文件"_s, u"请先选择文件并设置改名规则。"_s};
    return std::nullopt;
}

ToolNotice renameOutcomeNotice(const QList<host::RenameResult>& results)
{
    const auto failed = std::count_if(results.cbegin(), results.cend(),
                                      [](const host::RenameResult& result) { return !result.success; });
    const auto succeeded = results.size() - failed;
    return {failed > 0 ? NoticeTone::Warn : NoticeTone::Success,
            failed > 0 ? u"改名完成，存在失败项"_s : u"改名完成"_s,
            u"成功 %1 个，失败 %2 个"_s.arg(succeeded).arg(failed)};
}

// Busy wins over earlier results. With 4 of 5 renamed the badge reads "4/5" in the warning tone.
ToolBadge renameBadge(bool busy, const QList<host::RenameResult>& runResults)
{
    if (busy)
        return {BadgeTone::Busy, u"改名中"_s};
    if (runResults.isEmpty())
        return {BadgeTone::Idle, u"待选择"_s};
    const auto succeeded = std::count_if(runResults.cbegin(), runResults.cend(),
                                         [](const host::RenameResult& result) { return result.success; });
    return {succeeded < runResults.size() ? BadgeTone::Warn : BadgeTone::Success,
            u"%1/%2"_s.arg(succeeded).arg(runResults.size())};
}

} // namespace mazhou::tools
