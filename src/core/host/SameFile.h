#pragma once

#include "common/Result.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace mazhou::host {

/// Which file a path names once links are followed: its device and inode (on Windows its volume
/// and file index). Two paths name the same file exactly when their identities are equal,
/// whatever symbolic links, hard links, "." or ".." lie between them.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
size_t qHash(const FileIdentity& identity, size_t seed = 0) noexcept;

/// The identity of what exists at `path` (links followed); nothing when nothing is there or it
/// cannot be examined.
std::optional<FileIdentity> fileIdentity(const QString& path);

/// The first of `inputs` that is the same file as `output`; nothing when `output` does not exist
/// yet or is none of them.
std::optional<QString> sameFileAmong(const QString& output, const QStringList& inputs);

/// The refusal of an output that would be written over one of the command's own inputs, checked
/// before anything is written. Fails with "输出文件 OUT 会覆盖输入文件 IN，未写入任何文件。请换一个
/// 输出文件。" (paths shown as given).
Status refuseOutputOverInput(const QString& output, const QStringList& inputs);

} // namespace mazhou::host
