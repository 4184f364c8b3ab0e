#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mazhou::test {

/// Folder of the project's own small fixtures (tests/fixtures).
QString fixturePath(const QString& relative);

/// Folder of outside data laid beside the checkout (../shared), or empty when absent.
QString sharedPath(const QString& relative);

QByteArray readFileBytes(const QString& path);
void writeFileBytes(const QString& path, const QByteArray& bytes);

/// What a run of the `mazhou` command line printed and how it ended.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
};

/// Runs the built `mazhou` with `arguments`, feeding `input` on standard input.
CliRun runCli(const QStringList& arguments, const QByteArray& input = {}, const QString& workingDir = {});

/// Runs `program` (a copy of `mazhou`, say) as runCli runs the built one.
CliRun runProgram(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                  const QString& workingDir = {});

} // namespace mazhou::test
