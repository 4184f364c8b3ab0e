/*
 * Runs a previewed batch unless renameRunBlocker objects, and words the outcome.
 */
#include "tools/RenameRun.h"

#include "host/RenameFiles.h"

namespace mazhou::tools {

RenameRunOutcome applyRename(const QList<RenamePreviewItem>& preview, const QList<host::RenameResult>& runResults)
{
    if (const std::optional<ToolNotice> blocker = renameRunBlocker(preview, runResults))
        return {std::nullopt, *blocker};
    QList<host::RenameResult> results = host::renameFiles(readyRenameItems(preview));
    // Made before `results` is moved into the return value below.
    ToolNotice notice = renameOutcomeNotice(results);
    return {std::move(results), std::move(notice)};
}

} // namespace mazhou::tools
