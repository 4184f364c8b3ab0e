#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

namespace mazhou::cli {

/// Writes UTF-8 text to standard output / standard error, unbuffered by Qt. A write to standard
/// output that fails (a full disk, a closed pipe or descriptor) is remembered for
/// finishStandardOutput; the command goes on.
void printOut(const QString& text);
void printErr(const QString& text);

/// Flushes standard output at the end of a command. Fails with the system's text of the first
/// write that did not reach it ("磁盘空间不足（No space left on device）").
Status finishStandardOutput();

/// The exit code of a command that ended with `exitCode`, once standard output is finished: when
/// a write to it failed, "写入标准输出失败: …" on standard error and 1 (a usage error keeps its 2).
int exitAfterStandardOutput(int exitCode);

/// Reads all of standard input.
QByteArray readStandardInput();

/// Prints the message on standard error and returns exit code 1.
int failWith(const QString& message);

} // namespace mazhou::cli
