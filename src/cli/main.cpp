// `mazhou`: the command line of 码舟. It needs no display: Qt runs on the
// offscreen platform, so painting and fonts work on a headless server; commands that draw
// no text run without the GUI application at all.
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"
#include "decode/DecodeWorker.h"
#include "workbook/XlsIsolation.h"
#include "host/FsPath.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <memory>
#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#else
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace mazhou::cli {

std::vector<CliCommand>& registeredCommands()
{
    static std::vector<CliCommand> commands;
    return commands;
}

bool registerCommand(CliCommand command)
{
    registeredCommands().push_back(std::move(command));
    return true;
}

static QString usage()
{
    QString text = u"用法: mazhou <命令> [参数...]\n"
                   "码舟命令行：二维码与条码的生成、批量生成与识别\n\n命令:\n"_s;
    for (const CliCommand& command : registeredCommands()) {
        if (!command.hidden)
            text += u"  "_s + command.name.leftJustified(10) + u' ' + command.summary + u'\n';
    }
    text += u"\n每个命令的参数: mazhou <命令> --help\n"
            "版本: mazhou --version\n\n"
            "退出码: 0 成功；1 失败；2 用法错误；batch 有部分行失败时为 3。\n"
            "设置、样式方案和记录保存在用户数据目录的 mazhou.sqlite 中\n"
            "（Linux 上为 ~/.local/share/com.local.mazhou-desk，可由环境变量 MAZHOU_DATA_DIR 指定）。\n"_s;
    return text;
}

namespace {

PreparedRun plainRun(std::function<int()> run)
{
    return {CliApplication::Plain, std::move(run)};
}

/// What the command line asks for, decided before any application object exists.
PreparedRun prepareRun(QStringList arguments)
{
    if (arguments.isEmpty())
        return plainRun([] { printErr(usage()); return 2; }); // a usage error: standard error, exit code 2
    if (arguments.first() == u"--help"_s || arguments.first() == u"-h"_s)
        return plainRun([] { printOut(usage()); return 0; });
    if (arguments.first() == u"--version"_s)
        return plainRun([] { printOut(u"mazhou "_s + QStringLiteral(MAZHOU_VERSION) + u'\n'); return 0; });

    const QString name = arguments.takeFirst();
    for (const CliCommand& command : registeredCommands()) {
        if (command.name != name)
            continue;
        if (command.prepare)
            return command.prepare(arguments);
        return {command.application, [run = command.run, arguments] { return run(arguments); }};
    }
    return plainRun([name] { printErr(u"未知命令: "_s + name + u"\n\n"_s + usage()); return 2; });
}

/// The arguments after the program's name, as the file system and the user gave them.
QStringList commandLineArguments(int argc, char** argv)
{
    QStringList arguments;
#ifdef Q_OS_WIN
    // Windows hands the command line over as UTF-16.
    (void)argc;
    (void)argv;
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            arguments << QString::fromWCharArray(wide[i]);
        LocalFree(wide);
    }
#else
    // The arguments' own bytes: a path that is not UTF-8 must reach the file system unchanged.
    for (int i = 1; i < argc; ++i)
        arguments << host::decodeFsBytes(QByteArray(argv[i]));
#endif
    return arguments;
}

/// The GUI application on the offscreen platform, unless the user chose another.
std::unique_ptr<QCoreApplication> guiApplication(int& argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifndef Q_OS_WIN
    // Headless servers often have no runtime folder; Qt would warn about it on every run.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray runtime = QDir::tempPath().toLocal8Bit() + "/mazhou-runtime-" + QByteArray::number(getuid());
        QDir().mkpath(QString::fromLocal8Bit(runtime));
        QFile::setPermissions(QString::fromLocal8Bit(runtime), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
#endif
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

} // namespace mazhou::cli

int main(int argc, char** argv)
{
    using namespace mazhou::cli;
    // A decoding helper process of this program (started by the decoder itself).
    if (mazhou::decode::isDecodeWorkerInvocation(argc, argv))
        return mazhou::decode::runDecodeWorker(argc, argv);
    if (mazhou::workbook::isXlsWorkerInvocation(argc, argv))
        return mazhou::workbook::runXlsWorker();

    // The application object the command needs: commands that draw no text start without
    // the GUI's platform plugin and font set-up, which cost more than the command itself.
    const PreparedRun prepared = prepareRun(commandLineArguments(argc, argv));
    const std::unique_ptr<QCoreApplication> app = prepared.application == CliApplication::Gui
                                                      ? guiApplication(argc, argv)
                                                      : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(u"mazhou"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(MAZHOU_VERSION));
    // A command whose output did not reach standard output (a full disk, a closed pipe) failed.
    return exitAfterStandardOutput(prepared.run());
}
