#include "host/FileWriting.h"

#include "host/FsPath.h"

#include <QFileInfo>
#include <QSaveFile>

namespace mazhou::host {

Status createDirectories(const QString& directory)
{
    std::error_code error;
    std::filesystem::create_directories(toFsPath(directory), error);
    if (error)
        return fail(systemText(error));
    return {};
}

Status writeFileReplacing(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes through a link to its target; the file must land here instead.
    const std::filesystem::path fsPath = toFsPath(path);
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(fsPath, error))) {
        std::filesystem::remove(fsPath, error);
        if (error)
            return fail(systemText(error));
    }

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

} // namespace mazhou::host
