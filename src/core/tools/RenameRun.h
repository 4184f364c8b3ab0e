#pragma once

#include "host/HostTypes.h"
#include "tools/RenamePreview.h"
#include "tools/ToolNotice.h"

#include <QList>
#include <optional>

namespace mazhou::tools {

/// What applying a rename leaves behind.
struct RenameRunOutcome {
    std::optional<QList<host::RenameResult>> results; // the new run results; absent when nothing was sent
    ToolNotice notice;
};

/// Sends the ready items of `preview` to rename_files, unless the batch is locked
/// by `runResults` (notice "请重新选择文件") or nothing is ready (notice
/// "没有需要改名的文件"). After a run the notice counts successes and failures.
RenameRunOutcome applyRename(const QList<RenamePreviewItem>& preview, const QList<host::RenameResult>& runResults);

} // namespace mazhou::tools
