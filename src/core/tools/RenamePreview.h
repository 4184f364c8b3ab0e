#pragma once

#include "host/HostTypes.h"
#include "tools/RenameRules.h"
#include "tools/ToolNotice.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mazhou::tools {

/// Where a file stands in the rename preview.
enum class RenameStatus {
    Ready,      // "待改名": will be sent to the host
    Same,       // "无变化": the new name equals the old one, letter case aside
    Duplicate,  // "重复": another selected file gets the same target
    TargetExists, // "目标已存在": a file outside the selection already has the new name
    Invalid,    // "无效": no old name, or an empty new name
    Success,    // "完成": the last run renamed it
    Error,      // "失败": the last run failed for it
};

/// Every status, in the order above.
inline constexpr RenameStatus kRenameStatuses[] = {RenameStatus::Ready, RenameStatus::Same, RenameStatus::Duplicate,
                                                   RenameStatus::TargetExists, RenameStatus::Invalid,
                                                   RenameStatus::Success, RenameStatus::Error};

/// The badge word of a status ("待改名", "无变化", "重复", "目标已存在", "无效", "完成", "失败").
QString renameStatusWord(RenameStatus status);

/// `ready`, `same`, `duplicate`, `target-exists`, `invalid`, `success` or `error`.
QString renameStatusName(RenameStatus status);

/// One row of the preview.
struct RenamePreviewItem {
    QString path;
    QString oldName;
    QString newName;
    RenameStatus status = RenameStatus::Ready;
    QString message;
};

/// The preview of `paths` (in their order) under `rules`, with the outcomes of the
/// last run (`runResults`, possibly empty) laid over the items they belong to.
/// Targets are compared per directory without regard to letter case. A target that is
/// already taken on disk by a file that is not itself in the selection is "目标已存在"
/// (the run would refuse it); one taken by a selected file is left to the run.
QList<RenamePreviewItem> buildRenamePreview(const QStringList& paths, const RenameRules& rules,
                                            const QList<host::RenameResult>& runResults);

/// The page's words for a host rename error: the five codes in Chinese, any other
/// text unchanged, "改名失败" for none.
QString renameErrorText(const std::optional<QString>& error);

/// True when any result of the last run succeeded: the batch may not be renamed again.
bool isRenameLocked(const QList<host::RenameResult>& runResults);

/// The ready items as the host's rename requests, in preview order.
QList<host::RenamePayload> readyRenameItems(const QList<RenamePreviewItem>& preview);

/// Why a run cannot start, or nothing when it can: the lock notice, or the notice
/// that no item is ready.
std::optional<ToolNotice> renameRunBlocker(const QList<RenamePreviewItem>& preview,
                                           const QList<host::RenameResult>& runResults);

/// The notice after a run: "改名完成" (or "改名完成，存在失败项") with "成功 n 个，失败 m 个".
ToolNotice renameOutcomeNotice(const QList<host::RenameResult>& results);

/// The renamer's badge: "改名中" while busy; "<ok>/<total>" after a run (warn when
/// any item failed); "待选择" otherwise.
ToolBadge renameBadge(bool busy, const QList<host::RenameResult>& runResults);

} // namespace mazhou::tools
