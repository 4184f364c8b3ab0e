#pragma once

#include <QByteArray>
#include <QString>

namespace mazhou::cli {

/// Writes UTF-8 text to standard output / standard error, unbuffered by Qt.
void printOut(const QString& text);
void printErr(const QString& text);

/// Reads all of standard input.
QByteArray readStandardInput();

/// Prints the message on standard error and returns exit code 1.
int failWith(const QString& message);

} // namespace mazhou::cli
