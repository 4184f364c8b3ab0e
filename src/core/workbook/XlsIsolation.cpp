/*
 * Runs the .xls reader in a second process of the same executable, so that a crash there becomes
 * an error result here. readXlsRowsIsolated() starts the helper, sends the workbook through its
 * standard input and waits; runXlsWorker() reads until that input is closed, then writes one
 * tagged answer to its standard output. Both sides must agree on the order of the fields and on
 * the stream version.
 */
#include "workbook/XlsIsolation.h"

#include "workbook/XlsReader.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QProcess>

#include <atomic>
#include <limits>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace mazhou::workbook {

namespace {

std::atomic<bool> g_isolated{true};

// Applies separately to the helper's start and to its run.
constexpr int kWorkerMilliseconds = 60'000;
constexpr quint32 kAnswerTag = 0x584c5331; // "XLS1"
constexpr const char* kHelperMark = "MAZHOU_XLS_HELPER";

QString damagedText()
{
    return u"工作簿已损坏，无法读取（.xls）"_s;
}

bool runningUnderAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

QByteArray readAllInput()
{
    QByteArray bytes;
    char chunk[1 << 16];
    for (;;) {
#ifdef Q_OS_WIN
        const int got = _read(0, chunk, sizeof chunk);
#else
        const ssize_t got = ::read(0, chunk, sizeof chunk);
#endif
        if (got <= 0)
            break;
        bytes.append(chunk, qsizetype(got));
    }
    return bytes;
}

} // namespace

const char* xlsWorkerArgument()
{
    return "--mazhou-xls-worker";
}

bool isXlsWorkerInvocation(int argc, char** argv)
{
    return argc >= 2 && argv[1] && std::strcmp(argv[1], xlsWorkerArgument()) == 0;
}

int runXlsWorker(const XlsWorkerHook& beforeReading)
{
#ifdef Q_OS_WIN
    // Text mode on Windows would translate line ends and treat byte 0x1A as the end of input,
    // which corrupts binary data.
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
#else
    // A damaged file must not take the machine's memory with it (the sanitizers reserve vast
    // address space of their own, so the limit is left to them there).
    if (!runningUnderAddressSanitizer()) {
        // Soft and hard limit are both 2 GiB of address space. It is set before the input is read,
        // so the workbook's own bytes count towards it.
        const rlimit limit{rlim_t(2) << 30, rlim_t(2) << 30};
        setrlimit(RLIMIT_AS, &limit);
    }
#endif
    const QByteArray bytes = readAllInput();
    if (beforeReading)
        beforeReading(bytes);
    // Keeps all columns, as the helper is not told how many are wanted; the parent cuts the rows.
    const Result<QList<QStringList>> rows = readXlsRows(bytes, std::numeric_limits<int>::max());

    QByteArray answer;
    QDataStream out(&answer, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << kAnswerTag << bool(rows);
    if (rows)
        out << *rows;
    else
        out << rows.error();
    // Exit code 0 means the answer was written in full, even if it carries an error message
    // instead of rows.
    return std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout) == size_t(answer.size()) && std::fflush(stdout) == 0 ? 0 : 1;
}

void setXlsReadingIsolated(bool isolated)
{
    g_isolated = isolated;
}

bool xlsReadingIsolated()
{
    // A helper never starts another: an executable that did not take the helper's argument
    // (and so runs as itself) still reads in its own process rather than spawning without end.
    return g_isolated && QCoreApplication::instance() && qEnvironmentVariableIsEmpty(kHelperMark);
}

Result<QList<QStringList>> readXlsRowsIsolated(const QByteArray& bytes, int columns)
{
    QProcess helper;
    helper.setProgram(QCoreApplication::applicationFilePath());
    helper.setArguments({QString::fromLatin1(xlsWorkerArgument())});
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.setStandardErrorFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Inherited by the helper, where xlsReadingIsolated() finds it and returns false.
    environment.insert(QString::fromLatin1(kHelperMark), u"1"_s);
    helper.setProcessEnvironment(environment);
    helper.start();
    if (!helper.waitForStarted(kWorkerMilliseconds))
        return fail(u"无法读取工作簿：无法启动读取进程"_s);
    helper.write(bytes);
    // The helper reads until end of input, so without this it would wait for more until the time
    // runs out.
    helper.closeWriteChannel();
    if (!helper.waitForFinished(kWorkerMilliseconds)) {
        helper.kill();
        // Waits for the killed process to end before `helper` is destroyed.
        helper.waitForFinished();
        return fail(damagedText());
    }
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0)
        return fail(damagedText());

    QDataStream in(helper.readAllStandardOutput());
    in.setVersion(QDataStream::Qt_6_4);
    quint32 tag = 0;
    bool ok = false;
    in >> tag >> ok;
    // The tag rejects output that is not an answer, such as that of an executable which ignored
    // the argument and printed something of its own.
    if (tag != kAnswerTag || in.status() != QDataStream::Ok)
        return fail(damagedText());
    if (!ok) {
        QString message;
        in >> message;
        return in.status() == QDataStream::Ok && !message.isEmpty() ? fail(message) : fail(damagedText());
    }
    QList<QStringList> rows;
    in >> rows;
    if (in.status() != QDataStream::Ok)
        return fail(damagedText());
    for (QStringList& row : rows) {
        if (row.size() > columns)
            row.resize(columns);
    }
    return rows;
}

} // namespace mazhou::workbook
