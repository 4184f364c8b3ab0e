/*
 * Finds out whether an output path leads to one of the inputs by comparing what the system says
 * about the files, not the path texts. refuseOutputOverInput asks sameFileAmong, which takes the
 * output's identity once and then looks up the inputs in order until one matches.
 */
#include "host/SameFile.h"

#include "host/FsPath.h"

#include <QHashFunctions>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace mazhou::host {

size_t qHash(const FileIdentity& identity, size_t seed) noexcept
{
    return qHashMulti(seed, identity.device, identity.inode);
}

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
#ifdef Q_OS_WIN
    // Access 0 requests no right to read or write the data, which is enough to query the file's
    // information.
    const HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr); // a folder opens too
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information {};
    const bool known = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (!known)
        return std::nullopt;
    // The index arrives as two 32-bit halves. The high one is widened before the shift, since 32
    // bits cannot be shifted by 32.
    return FileIdentity{information.dwVolumeSerialNumber,
                        (quint64(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
#else
    struct stat information {};
    if (::stat(encodeFsText(path).constData(), &information) != 0)
        return std::nullopt;
    return FileIdentity{quint64(information.st_dev), quint64(information.st_ino)};
#endif
}

std::optional<QString> sameFileAmong(const QString& output, const QStringList& inputs)
{
    const std::optional<FileIdentity> written = fileIdentity(output);
    if (!written)
        return std::nullopt; // a file that does not exist yet is no input
    for (const QString& input : inputs) {
        // An input that cannot be examined yields nullopt, which never equals the identity held in
        // `written`, so it is passed over.
        if (fileIdentity(input) == written)
            return input;
    }
    return std::nullopt;
}

Status refuseOutputOverInput(const QString& output, const QStringList& inputs)
{
    if (const std::optional<QString> input = sameFileAmong(output, inputs))
        return fail(u"输出文件 %1 会覆盖输入文件 %2，未写入任何文件。请换一个输出文件。"_s.arg(output, *input));
    return {};
}

} // namespace mazhou::host
