// `mazhou`: the command line of 码舟. It needs no display: Qt runs on the
// offscreen platform, so painting and fonts work on a headless server.
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"
#include "decode/DecodeWorker.h"
#include "host/FsPath.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <unistd.h>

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

} // namespace mazhou::cli

int main(int argc, char** argv)
{
    using namespace mazhou::cli;
    // A decoding helper process of this program (started by the decoder itself).
    if (mazhou::decode::isDecodeWorkerInvocation(argc, argv))
        return mazhou::decode::runDecodeWorker(argc, argv);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Headless servers often have no runtime folder; Qt would warn about it on every run.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray runtime = QDir::tempPath().toLocal8Bit() + "/mazhou-runtime-" + QByteArray::number(getuid());
        QDir().mkpath(QString::fromLocal8Bit(runtime));
        QFile::setPermissions(QString::fromLocal8Bit(runtime), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"mazhou"_s);
    QGuiApplication::setApplicationVersion(QStringLiteral(MAZHOU_VERSION));

#ifdef Q_OS_WIN
    QStringList arguments = QGuiApplication::arguments();
    arguments.removeFirst();
#else
    // The arguments' own bytes: a path that is not UTF-8 must reach the file system unchanged.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << mazhou::host::decodeFsBytes(QByteArray(argv[i]));
#endif
    if (arguments.isEmpty()) {
        printErr(usage()); // a usage error: standard error, exit code 2
        return 2;
    }
    if (arguments.first() == u"--help"_s || arguments.first() == u"-h"_s) {
        printOut(usage());
        return 0;
    }
    if (arguments.first() == u"--version"_s) {
        printOut(u"mazhou "_s + QStringLiteral(MAZHOU_VERSION) + u'\n');
        return 0;
    }

    const QString name = arguments.takeFirst();
    for (const CliCommand& command : registeredCommands()) {
        if (command.name == name)
            return command.run(arguments);
    }
    printErr(u"未知命令: "_s + name + u"\n\n"_s + usage());
    return 2;
}
