#include "host/FileWriting.h"

#include "host/FsPath.h"

#ifdef Q_OS_WIN
#include <QFileInfo>
#include <QSaveFile>
#else
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace mazhou::host {

namespace {

QString notRegularFileText()
{
    return u"目标不是普通文件，未写入"_s;
}

#ifndef Q_OS_WIN

std::unexpected<QString> systemFailure(int error)
{
    return fail(systemText(std::error_code(error, std::generic_category())));
}

/// A temporary file of this process beside the target; its name is hidden and never a final name.
struct TemporaryFile {
    int fd = -1;
    std::string path;
};

Result<TemporaryFile> createTemporaryBeside(const std::filesystem::path& target)
{
    static std::atomic<unsigned> serial{0};
    static const std::string processId = std::to_string(::getpid());
    const std::filesystem::path folder = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = ".mazhou-" + processId + "-" + std::to_string(++serial) + ".part";
        const std::string path = (folder / name).native();
        // Created with 0666 less the umask, as any new file of this program.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return TemporaryFile{fd, path};
        if (errno != EEXIST)
            return systemFailure(errno);
    }
    return systemFailure(EEXIST);
}

/// Writes all of `bytes` to `fd`; a short write that makes no progress is the disk filling up.
Status writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return systemFailure(errno);
        if (written == 0)
            return systemFailure(ENOSPC);
        done += written;
    }
    return {};
}

/// Flushes a folder's entries (a rename into it) to the device. File systems that cannot
/// flush a folder say EINVAL; that is no failure of the write.
Status syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemFailure(errno);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0 && error != EINVAL && error != EROFS)
        return systemFailure(error);
    return {};
}

#ifdef __linux__
/// A file that does not exist yet, written as an unnamed file in its folder and given its name
/// once whole (O_TMPFILE, then a link): two directory changes fewer than a temporary name and a
/// rename, and nothing left behind by a killed run. Nothing when this way does not apply (the
/// name is taken, or the file system or /proc cannot do it): the caller then writes the usual way.
std::optional<Status> writeNewFile(const std::filesystem::path& target, const QByteArray& bytes, Durability durability)
{
    const std::filesystem::path folder = target.parent_path();
    // Created with 0666 less the umask, as any new file of this program.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return std::nullopt;
    const auto closeWith = [fd](std::optional<Status> outcome) {
        ::close(fd);
        return outcome;
    };
    if (Status written = writeAll(fd, bytes); !written)
        return closeWith(written);
    if (durability == Durability::Synced && ::fsync(fd) != 0)
        return closeWith(systemFailure(errno));
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return closeWith(std::nullopt);  // taken (EEXIST), or no /proc: the usual way decides
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(target.c_str());  // the name was free a moment ago: ours, and not whole
        return systemFailure(error);
    }
    if (durability == Durability::Synced)
        return syncFolder(folder);
    return Status{};
}
#endif

Status writeReplacingPosix(const std::filesystem::path& target, const QByteArray& bytes, Durability durability)
{
#ifdef __linux__
    if (std::optional<Status> written = writeNewFile(target, bytes, durability))
        return *written;
#endif

    // 1. What stands at the target: nothing, a regular file (its mode is kept) or a link
    //    (replaced itself by the rename below); anything else stays untouched.
    struct stat existing {};
    bool replacingFile = false;
    if (::lstat(target.c_str(), &existing) == 0) {
        if (S_ISREG(existing.st_mode))
            replacingFile = true;
        else if (!S_ISLNK(existing.st_mode))
            return fail(notRegularFileText());
    } else if (errno != ENOENT) {
        return systemFailure(errno);
    }

    // 2. Write the bytes whole into a temporary file, checking every step.
    Result<TemporaryFile> temporary = createTemporaryBeside(target);
    if (!temporary)
        return fail(temporary.error());
    const auto abandon = [&](Status failure) {
        if (temporary->fd >= 0)
            ::close(temporary->fd);
        ::unlink(temporary->path.c_str());
        return failure;
    };
    if (replacingFile)
        (void)::fchmod(temporary->fd, existing.st_mode & 07777); // as the replaced file; best effort
    if (Status written = writeAll(temporary->fd, bytes); !written)
        return abandon(written);
    if (durability == Durability::Synced && ::fsync(temporary->fd) != 0)
        return abandon(systemFailure(errno));
    const int closed = ::close(temporary->fd);
    temporary->fd = -1;
    if (closed != 0)
        return abandon(systemFailure(errno));

    // 3. Only a complete file takes the final name.
    if (::rename(temporary->path.c_str(), target.c_str()) != 0)
        return abandon(systemFailure(errno));
    if (durability == Durability::Synced)
        return syncFolder(target.parent_path());
    return {};
}

#endif

} // namespace

Status checkPathText(const QString& path)
{
    if (path.isEmpty())
        return fail(u"路径为空"_s);
    if (path.contains(QChar(u'\0')))
        return fail(u"路径无效：含有空字符"_s);
    return {};
}

Status createDirectories(const QString& directory)
{
    if (Status valid = checkPathText(directory); !valid)
        return valid;
    std::error_code error;
    std::filesystem::create_directories(toFsPath(directory), error);
    if (error)
        return fail(systemText(error));
    return {};
}

Status writeFileReplacing(const QString& path, const QByteArray& bytes, Durability durability)
{
    if (Status valid = checkPathText(path); !valid)
        return valid;
#ifndef Q_OS_WIN
    return writeReplacingPosix(toFsPath(path), bytes, durability);
#else
    const QFileInfo existing(path);
    if (existing.isSymLink()) {
        std::error_code error;
        std::filesystem::remove(toFsPath(path), error);
        if (error)
            return fail(systemText(error));
    } else if (existing.exists() && !existing.isFile()) {
        return fail(notRegularFileText());
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(explainSystemText(file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString message = explainSystemText(file.errorString());
        file.cancelWriting();
        return fail(message);
    }
    Q_UNUSED(durability);
    if (!file.commit())
        return fail(explainSystemText(file.errorString()));
    return {};
#endif
}

Status syncFileSystemOf(const QString& directory)
{
    if (Status valid = checkPathText(directory); !valid)
        return valid;
#ifndef Q_OS_WIN
    const int fd = ::open(toFsPath(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemFailure(errno);
#ifdef __linux__
    const int synced = ::syncfs(fd);
#else
    ::sync();
    const int synced = 0;
#endif
    const int error = errno;
    ::close(fd);
    if (synced != 0)
        return systemFailure(error);
#endif
    return {};
}

} // namespace mazhou::host
