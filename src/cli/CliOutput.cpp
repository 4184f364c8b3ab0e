#include "cli/CliOutput.h"

#include "host/FsPath.h"

#include <cstdio>
#include <QFile>

namespace mazhou::cli {

void printOut(const QString& text)
{
    const QByteArray bytes = host::displayPath(text).toUtf8(); // undecodable path bytes as U+FFFD
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void printErr(const QString& text)
{
    const QByteArray bytes = host::displayPath(text).toUtf8(); // undecodable path bytes as U+FFFD
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

QByteArray readStandardInput()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

int failWith(const QString& message)
{
    printErr(message.endsWith(u'\n') ? message : message + u'\n');
    return 1;
}

} // namespace mazhou::cli
