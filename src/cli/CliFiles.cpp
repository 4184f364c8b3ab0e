/*
 * Gives commands their access to disk: output files go through the host's writer, and the user's
 * store is opened at its default path, either read-only or for writing.
 */
#include "cli/CliFiles.h"

#include "host/FsPath.h"
#include "host/WholeFileCommands.h"

#include <QFileInfo>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace mazhou::cli {

Status writeOutputFile(const QString& path, const QByteArray& bytes)
{
    // Through the host's writer, which keeps a path's own bytes (names that are not UTF-8).
    const std::filesystem::path parent = host::toFsPath(path).parent_path();
    // Only keeps is_directory from throwing; the message always gives the "no such file or
    // directory" reason. A bare name such as "out.png" has an empty parent and skips the check.
    std::error_code error;
    if (!parent.empty() && !std::filesystem::is_directory(parent, error))
        return fail(u"无法写入文件 "_s + path + u": "_s + host::systemText(std::make_error_code(std::errc::no_such_file_or_directory)));
    if (const Status written = host::writeBinaryFile(path, bytes); !written)
        return fail(u"无法写入文件 "_s + path + u": "_s + written.error());
    return {};
}

Result<std::unique_ptr<store::KeyValueStore>> openUserStoreReadOnly()
{
    const QString path = store::KeyValueStore::defaultDatabasePath();
    // Testing first lets a missing store be a success holding a null pointer, which callers must
    // check before use, while a failed open stays an error.
    if (!QFileInfo::exists(path))
        return std::unique_ptr<store::KeyValueStore>{};
    return store::KeyValueStore::open(path, store::KeyValueStore::Access::ReadOnly);
}

Result<std::unique_ptr<store::KeyValueStore>> openUserStoreForWriting()
{
    return store::KeyValueStore::open(store::KeyValueStore::defaultDatabasePath());
}

QString storeChangeNote()
{
    return u"数据目录可由 MAZHOU_DATA_DIR 指定。桌面程序正在运行时，它会在下次保存时写回自己的数据，\n"
           "请先关闭桌面程序再执行。\n"_s;
}

} // namespace mazhou::cli
