/*
 * Reads one regular file into memory under a size limit. The kind and size of the file are checked
 * before any content is read, and the length of what was collected is checked once more at the
 * end. Up to one byte beyond the limit may be read, and its presence tells a file that is too long
 * from one that just fits.
 */
#include "host/FileReading.h"

#include "common/Format.h"
#include "host/FileWriting.h"
#include "host/FsPath.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace mazhou::host {

namespace {

QString notRegularFileText()
{
    return u"不是普通文件，未读取"_s;
}

QString tooLargeText(qint64 maxBytes)
{
    return u"文件过大（超过 %1），未读取"_s.arg(formatBytes(double(maxBytes)));
}

std::unexpected<QString> systemFailure(int error)
{
    return fail(systemText(std::error_code(error, std::generic_category())));
}

} // namespace

Result<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    if (Status valid = checkPathText(path); !valid)
        return fail(valid.error());
#ifdef Q_OS_WIN
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(explainSystemText(file.errorString()));
    if (file.isSequential())
        return fail(notRegularFileText());
    if (file.size() > maxBytes)
        return fail(tooLargeText(maxBytes));
    // Asks for one byte more than the limit, so that a file that grew after the size check shows
    // up as too long at the end.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(explainSystemText(file.errorString()));
#else
    // Opened without blocking, so a FIFO with no writer cannot hold the program; then only a
    // regular file is read.
    const QByteArray fsPath = encodeFsText(path);
    struct stat info {};
    if (::stat(fsPath.constData(), &info) != 0)
        return systemFailure(errno);
    if (!S_ISREG(info.st_mode))
        return fail(notRegularFileText()); // a socket cannot even be opened
    const int fd = ::open(fsPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return systemFailure(errno);
    // Asks again through the open descriptor, because the name may have come to stand for another
    // file between stat and open.
    if (::fstat(fd, &info) != 0) {
        // The text is built before close, which may overwrite errno.
        const auto failure = systemFailure(errno);
        ::close(fd);
        return failure;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(notRegularFileText());
    }
    if (info.st_size > maxBytes) {
        ::close(fd);
        return fail(tooLargeText(maxBytes));
    }
    // Read to the end, but never more than the limit allows: the file may grow meanwhile.
    QByteArray bytes;
    bytes.resize(qsizetype(info.st_size));
    qsizetype done = 0;
    for (;;) {
        // A full buffer does not prove the end of the file, so it grows until read returns 0. With
        // a limit of 100, a 10-byte file fills its 10 bytes, the buffer grows to min(101, 65546) =
        // 101, the next read gives 0 and truncate cuts it back to 10.
        if (done == bytes.size()) {
            if (done > maxBytes)
                break;
            bytes.resize(std::min<qint64>(maxBytes + 1, std::max<qint64>(done * 2, done + 65536)));
        }
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const auto failure = systemFailure(errno);
            ::close(fd);
            return failure;
        }
        if (got == 0)
            break;
        done += got;
    }
    ::close(fd);
    bytes.truncate(done);
#endif
    if (bytes.size() > maxBytes)
        return fail(tooLargeText(maxBytes));
    return bytes;
}

} // namespace mazhou::host
