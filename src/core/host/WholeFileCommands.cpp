/*
 * Reads and writes whole files, with text as a thin layer over bytes: writeConfigFile encodes and
 * leaves the rest to writeBinaryFile.
 */
#include "host/WholeFileCommands.h"

#include "host/FileReading.h"
#include "host/FileWriting.h"
#include "host/FsPath.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace mazhou::host {

Result<QString> readConfigFile(const QString& path)
{
    const Result<QByteArray> read = readRegularFile(path, kMaxConfigFileBytes);
    if (!read)
        return fail(read.error());
    const QByteArray& bytes = *read;

    // Stateless makes a character cut off at the end of the bytes an error, where a decoder with
    // state would wait for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return fail(notUtf8TextMessage());
    return text;
}

Status writeBinaryFile(const QString& path, const QByteArray& bytes)
{
    if (Status valid = checkPathText(path); !valid)
        return valid;
    const std::filesystem::path parent = toFsPath(path).parent_path();
    // A bare file name has no directory part, so there is nothing to create.
    if (!parent.empty()) {
        if (auto created = createDirectories(fromFsPath(parent)); !created)
            return created;
    }
    return writeFileReplacing(path, bytes);
}

Status writeConfigFile(const QString& path, const QString& content)
{
    return writeBinaryFile(path, content.toUtf8());
}

} // namespace mazhou::host
