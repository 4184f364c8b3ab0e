#pragma once

#include "host/HostTypes.h"
#include "store/KeyValueStore.h"
#include "store/RenameUndoRecord.h"
#include "tools/RenamePreview.h"
#include "tools/RenameRun.h"
#include "tools/ToolNotice.h"

#include <QList>
#include <QStringList>

// Undo of the last rename run. A run records its old → new pairs in the store before its
// first rename and, once done, only the pairs it really renamed. Undo renames back, newest
// first, every file still found under its new name whose old name is free; it never replaces
// a file. A file already back under its old name (an undo cut short, then started again)
// counts as restored, so an interrupted undo loses nothing and is simply run again.
namespace mazhou::tools {

/// The pairs a run of `preview` is about to rename (its ready items), in run order.
QList<store::RenamePair> plannedRenamePairs(const QList<RenamePreviewItem>& preview);

/// The pairs `results` renamed (successes whose path changed), in run order.
QList<store::RenamePair> completedRenamePairs(const QList<host::RenameResult>& results);

/// What an undo did.
struct RenameUndoOutcome {
    qsizetype restored = 0;        // renamed back, or found back already
    QStringList problems;          // "<new name>：<why it stays>" for each pair left as it is
    ToolNotice notice;             // "已撤销上次改名", "撤销完成，存在未恢复项" or "没有可撤销的改名"
};

/// Renames the files of `pairs` back, last pair first (file system only; the record is the
/// caller's to clear afterwards).
RenameUndoOutcome undoRenamePairs(const QList<store::RenamePair>& pairs);

/// applyRename with its record: the planned pairs written to `store` before the first rename
/// (a run whose record cannot be written does not start: "改名未执行"), the renamed pairs after.
RenameRunOutcome applyRenameRecorded(const QList<RenamePreviewItem>& preview,
                                     const QList<host::RenameResult>& runResults, store::KeyValueStore& store);

/// Undoes the run recorded in `store` and then clears the record.
RenameUndoOutcome undoLastRename(store::KeyValueStore& store);

} // namespace mazhou::tools
