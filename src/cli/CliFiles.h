#pragma once

#include "common/Result.h"
#include "store/KeyValueStore.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace mazhou::cli {

/// Writes a command's output file as the program's save does (whole or not at all, replacing
/// an existing file). A folder that does not exist is refused rather than made, so a mistyped
/// path never leaves new folders behind. Message: "无法写入文件 PATH: <the system's reason>".
Status writeOutputFile(const QString& path, const QByteArray& bytes);

/// The user's store (the desktop program's) for reading, or nullptr when it does not exist yet.
/// Fails with "数据存储无法打开：…" when the file is there but cannot be read as the store.
Result<std::unique_ptr<store::KeyValueStore>> openUserStoreReadOnly();

/// The user's store for writing; made (with its folder) when missing.
Result<std::unique_ptr<store::KeyValueStore>> openUserStoreForWriting();

/// The note that the help of every command changing the store ends with.
QString storeChangeNote();

} // namespace mazhou::cli
