// Test entry for the core and CLI tests: a GUI application on the offscreen
// platform, so painting, fonts and image codecs work without a display.
// tests/app brings its own main with a QApplication; this one is then not linked.
//
// The test programs also serve as the decoding helper process (the decoder starts the
// running executable), with one extra: an image file that ends in
// "MAZHOU-TEST-ABORT <stage> always|multi" makes the helper abort at that stage
// (multi: only when every symbol is wanted), standing in for a decoder that crashes. They
// serve as the .xls reading helper too, where a workbook ending in "MAZHOU-TEST-ABORT-XLS"
// makes the helper abort.
#include "decode/DecodeWorker.h"
#include "workbook/XlsIsolation.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

bool abortOnTestMarker(const QByteArray& imageBytes, mazhou::decode::DecodeStage stage, bool singleSymbol)
{
    const QByteArray tag = "MAZHOU-TEST-ABORT ";
    const qsizetype at = imageBytes.lastIndexOf(tag);
    if (at < 0)
        return true;
    const QList<QByteArray> words = imageBytes.mid(at + tag.size()).trimmed().split(' ');
    if (words.size() == 2 && words[0].toInt() == static_cast<int>(stage) && (words[1] == "always" || !singleSymbol))
        std::abort();
    return true;
}

// Stands in for a memory fault in the .xls parser.
void abortOnXlsTestMarker(const QByteArray& bytes)
{
    if (bytes.endsWith("MAZHOU-TEST-ABORT-XLS"))
        std::abort();
}

} // namespace

int main(int argc, char** argv)
{
    if (mazhou::decode::isDecodeWorkerInvocation(argc, argv))
        return mazhou::decode::runDecodeWorker(argc, argv, abortOnTestMarker);
    if (mazhou::workbook::isXlsWorkerInvocation(argc, argv))
        return mazhou::workbook::runXlsWorker(abortOnXlsTestMarker);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + u"/mazhou-test-runtime"_qs;
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
