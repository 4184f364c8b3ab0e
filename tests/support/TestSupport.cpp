/*
 * Gives tests their file access and a way to run programs. File errors and programs that do not
 * start or finish are recorded as test failures without ending the test, so callers still get a
 * value back. runCli passes the built program to runProgram, which does the work for both.
 */
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace mazhou::test {

QString fixturePath(const QString& relative)
{
    return QDir(QStringLiteral(MAZHOU_TEST_FIXTURES)).filePath(relative);
}

QString sharedPath(const QString& relative)
{
    return QDir(QStringLiteral(MAZHOU_SHARED_DIR)).filePath(relative);
}

QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    // QFile does not create missing folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

CliRun runCli(const QStringList& arguments, const QByteArray& input, const QString& workingDir)
{
    return runProgram(QStringLiteral(MAZHOU_CLI_PATH), arguments, input, workingDir);
}

CliRun runProgram(const QString& program, const QStringList& arguments, const QByteArray& input, const QString& workingDir)
{
    QProcess process;
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    // The program starts from the stored settings: never those of the user running the tests.
    if (qEnvironmentVariableIsEmpty("MAZHOU_DATA_DIR")) {
        // Being static, the folder serves all such runs of this test process and is removed at its
        // end. A caller that sets MAZHOU_DATA_DIR passes its own folder on to the program instead.
        static QTemporaryDir emptyData;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MAZHOU_DATA_DIR"), emptyData.path());
        process.setProcessEnvironment(environment);
    }
    process.start(program, arguments);
    CliRun run;
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << "cannot start " << program.toStdString();
        return run;
    }
    process.write(input);
    // Without this, a program that reads its input to the end would wait forever, even when the
    // input is empty.
    process.closeWriteChannel();
    if (!process.waitForFinished(600000)) {
        process.kill();
        ADD_FAILURE() << "mazhou did not finish";
    }
    // A crash gives -1, the same value a program that never started leaves.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace mazhou::test
