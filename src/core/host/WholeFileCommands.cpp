#include "host/WholeFileCommands.h"

#include "host/FileWriting.h"
#include "host/FsPath.h"

#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace mazhou::host {

Result<QString> readConfigFile(const QString& path)
{
    QFile file;
    QString errorText;
    if (!openForReading(file, path, errorText))
        return fail(errorText);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return fail(u"stream did not contain valid UTF-8"_s);
    return text;
}

Status writeBinaryFile(const QString& path, const QByteArray& bytes)
{
    const std::filesystem::path parent = toFsPath(path).parent_path();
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
