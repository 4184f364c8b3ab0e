/*
 * Carries the text of commands to and from the standard streams. A failed write to standard output
 * does not stop the command; its errno is kept in a static that the finishing functions read at
 * the end. They must therefore run after the last printOut.
 */
#include "cli/CliOutput.h"

#include "host/FsPath.h"

#include <cerrno>
#include <cstdio>
#include <QFile>

using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

int standardOutputError = 0; // errno of the first write to standard output that failed

void rememberStandardOutputError()
{
    // Later failures do not replace the first. EIO stands in when errno is 0, since a stored 0
    // would mean that nothing failed.
    if (standardOutputError == 0)
        standardOutputError = errno != 0 ? errno : EIO;
}

} // namespace

void printOut(const QString& text)
{
    const QByteArray bytes = host::displayPath(text).toUtf8(); // undecodable path bytes as U+FFFD
    // Cleared so that a value left by an earlier, unrelated call is not recorded as the cause.
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout) != static_cast<size_t>(bytes.size())
        || std::fflush(stdout) != 0)
        rememberStandardOutputError();
}

Status finishStandardOutput()
{
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        rememberStandardOutputError();
    if (standardOutputError != 0)
        return fail(host::systemText(std::error_code(standardOutputError, std::generic_category())));
    return {};
}

int exitAfterStandardOutput(int exitCode)
{
    const Status finished = finishStandardOutput();
    if (finished)
        return exitCode;
    printErr(u"写入标准输出失败: "_s + finished.error() + u'\n');
    // A failed write turns 0 into 1, and 2 stays 2.
    return exitCode == 2 ? 2 : 1;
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
