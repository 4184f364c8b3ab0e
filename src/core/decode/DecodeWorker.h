#pragma once

// The decoding helper process. Every executable of the program can serve as one: its
// main() starts with
//
//     if (mazhou::decode::isDecodeWorkerInvocation(argc, argv))
//         return mazhou::decode::runDecodeWorker(argc, argv);
//
// The program starts it with decodeWorkerArgument() and talks to it over its standard
// input and output (WorkerProtocol.h). A helper that aborts on an image costs that image only.
#include "decode/DecodeStages.h"

#include <QByteArray>
#include <QStringList>
#include <functional>

namespace mazhou::decode {

/// The hidden argument that makes an executable a decoding helper.
const char* decodeWorkerArgument();

/// True when argv[1] is decodeWorkerArgument().
bool isDecodeWorkerInvocation(int argc, char** argv);

/// Called before each stage with the image file and the stage; returning false skips the
/// stage as if it found nothing. Tests use it to stand in for a decoder that aborts, the
/// benchmark to measure the engines one by one.
using DecodeWorkerHook = std::function<bool(const QByteArray& imageBytes, DecodeStage stage)>;

/// Serves requests on standard input until it closes; returns the process exit code.
/// Creates its own QCoreApplication (call it before creating one). Ends by itself when the
/// program that started it dies, even in the middle of an image.
int runDecodeWorker(int argc, char** argv, const DecodeWorkerHook& beforeStage = {});

/// The command that starts a helper: by default this executable
/// (QCoreApplication::applicationFilePath()) with decodeWorkerArgument().
/// An empty `program` restores the default. Helpers already running are replaced.
void setDecodeWorkerCommand(const QString& program, const QStringList& arguments);

} // namespace mazhou::decode
