#include "host/FileWriting.h"

#include "host/FsPath.h"

#include <QFileInfo>
#include <QSaveFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include <atomic>
#include <fcntl.h>
#endif

namespace mazhou::host {

#ifndef Q_OS_WIN
namespace {

/// As QSaveFile, for a path whose bytes are not UTF-8 (QSaveFile takes only text) or a write
/// whose sync is deferred: a new file beside the target, written whole, then renamed over it.
Status writeThroughBytes(const std::filesystem::path& target, const QByteArray& bytes, DiskSync sync)
{
    const auto systemError = [] { return fail(systemText(std::error_code(errno, std::generic_category()))); };
    static std::atomic<unsigned> serial{0};
    // Created with 0666 less the umask, as any new file of this program.
    const std::string temporary = target.native() + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return systemError();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const auto failure = systemError();
            ::close(fd);
            ::unlink(temporary.c_str());
            return failure;
        }
        done += written;
    }
    if (sync == DiskSync::EachFile && ::fdatasync(fd) != 0) {
        const auto failure = systemError();
        ::close(fd);
        ::unlink(temporary.c_str());
        return failure;
    }
    if (::close(fd) != 0 || ::rename(temporary.c_str(), target.c_str()) != 0) {
        const auto failure = systemError();
        ::unlink(temporary.c_str());
        return failure;
    }
    return {};
}

} // namespace
#endif

Status createDirectories(const QString& directory)
{
    std::error_code error;
    std::filesystem::create_directories(toFsPath(directory), error);
    if (error)
        return fail(systemText(error));
    return {};
}

Status writeFileReplacing(const QString& path, const QByteArray& bytes, DiskSync sync)
{
    // QSaveFile writes through a link to its target; the file must land here instead.
    const std::filesystem::path fsPath = toFsPath(path);
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(fsPath, error))) {
        std::filesystem::remove(fsPath, error);
        if (error)
            return fail(systemText(error));
    }

#ifndef Q_OS_WIN
    // QSaveFile waits for the disk on every commit; a deferred sync writes the file itself.
    if (sync == DiskSync::Deferred || hasUndecodableBytes(path))
        return writeThroughBytes(fsPath, bytes, sync);
#else
    Q_UNUSED(sync);
#endif
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString message = file.errorString();
        file.cancelWriting();
        return fail(message);
    }
    if (!file.commit())
        return fail(file.errorString());
    return {};
}

Status syncFileSystemOf(const QString& directory)
{
#ifdef Q_OS_WIN
    Q_UNUSED(directory);
    return {}; // writes there go through QSaveFile, which syncs each file
#else
    const std::string path = toFsPath(directory).native();
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return fail(systemText(std::error_code(errno, std::generic_category())));
#ifdef Q_OS_LINUX
    const int synced = ::syncfs(fd);
#else
    ::sync();
    const int synced = ::fsync(fd);
#endif
    const int error = errno;
    ::close(fd);
    if (synced != 0)
        return fail(systemText(std::error_code(error, std::generic_category())));
    return {};
#endif
}

} // namespace mazhou::host
