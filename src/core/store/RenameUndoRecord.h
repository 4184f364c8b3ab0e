#pragma once

#include "common/Result.h"
#include "store/KeyValueStore.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace mazhou::store {

/// The entry holding the renames of the last rename run, for undoing it.
inline constexpr QLatin1StringView renameUndoStoreKey{"mazhou-desk.rename-undo.v1"};

/// One rename of a run: the file's path before and after.
struct RenamePair {
    QString oldPath;
    QString newPath;
    friend bool operator==(const RenamePair&, const RenamePair&) = default;
};

/// The stored form: {"pairs": [{"old": …, "new": …}, …]} in run order. Paths are kept as the
/// file system's bytes (base64), so names that are not UTF-8 come back exactly.
QByteArray renamePairsToJsonText(const QList<RenamePair>& pairs);

/// The pairs of a stored text; a text that is not such a record, or a pair without both
/// paths, reads as nothing.
QList<RenamePair> renamePairsFromJsonText(const QByteArray& text);

/// Writes the record in one transaction (an empty list removes it). Fails with the store's
/// "数据写入失败：…"; the earlier record then stays.
Status saveRenameUndo(KeyValueStore& store, const QList<RenamePair>& pairs);

/// The record in the store; none when missing or unreadable. Fails with "数据读取失败：…".
Result<QList<RenamePair>> loadRenameUndo(const KeyValueStore& store);

} // namespace mazhou::store
