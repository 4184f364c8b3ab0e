#pragma once

// Reading .xls in a helper process. The BIFF reading (libfreexl) is a parser of untrusted files
// in C with a history of memory errors on damaged ones: run where such a fault costs only that
// file. Every executable of the program can serve as the helper: its main() starts with
//
//     if (mazhou::workbook::isXlsWorkerInvocation(argc, argv))
//         return mazhou::workbook::runXlsWorker();
//
// The program starts its own executable with xlsWorkerArgument(), writes the workbook's bytes
// to the helper's standard input and reads the rows back from its standard output.
#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <functional>

namespace mazhou::workbook {

/// The hidden argument that makes an executable an .xls reading helper.
const char* xlsWorkerArgument();

/// True when argv[1] is xlsWorkerArgument().
bool isXlsWorkerInvocation(int argc, char** argv);

/// Called with the workbook's bytes before the helper reads them; tests use it to stand in
/// for a parser that crashes.
using XlsWorkerHook = std::function<void(const QByteArray& bytes)>;

/// Reads one .xls from standard input (readXlsRows, all columns) and writes the outcome to
/// standard output; returns the process exit code. Needs no Qt application.
int runXlsWorker(const XlsWorkerHook& beforeReading = {});

/// Whether readWorkbookRows reads .xls files through the helper (the default: on whenever a
/// Qt application names the running executable). Off runs libfreexl in this process, for the
/// fuzz targets, which want to see its faults.
void setXlsReadingIsolated(bool isolated);
bool xlsReadingIsolated();

/// readXlsRows in a helper process, then cut to `columns`. A helper that crashes, runs out of
/// memory, takes longer than a minute or answers nonsense gives "工作簿已损坏，无法读取（.xls）";
/// one that cannot be started gives "无法读取工作簿：无法启动读取进程".
Result<QList<QStringList>> readXlsRowsIsolated(const QByteArray& bytes, int columns);

} // namespace mazhou::workbook
