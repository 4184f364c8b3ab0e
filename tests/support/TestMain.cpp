// Test entry for the core and CLI tests: a GUI application on the offscreen
// platform, so painting, fonts and image codecs work without a display.
// tests/app brings its own main with a QApplication; this one is then not linked.
//
// The test programs also serve as the decoding helper process (the decoder starts the
// running executable), with one extra: an image file that ends in
// "MAZHOU-TEST-ABORT <stage>" makes the helper abort at that stage, standing in for a
// decoder that crashes; "MAZHOU-TEST-ONLY <stage>" makes every other stage find nothing;
// "MAZHOU-TEST-HANG <stage>" makes the helper hang there for a minute.
//
// `--mazhou-test-decode-files PATH...` decodes the files with the program's helpers and exits:
// a program that tests can kill while its helpers are busy.
#include "decode/DecodeWorker.h"
#include "decode/Decoding.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QThread>
#include <cstring>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The stage named after `tag` at the end of the image file, or -1.
int markedStage(const QByteArray& imageBytes, const QByteArray& tag)
{
    const qsizetype at = imageBytes.lastIndexOf(tag);
    bool number = false;
    const int stage = at < 0 ? -1 : imageBytes.mid(at + tag.size()).trimmed().toInt(&number);
    return number ? stage : -1;
}

bool followTestMarkers(const QByteArray& imageBytes, mazhou::decode::DecodeStage stage)
{
    if (markedStage(imageBytes, "MAZHOU-TEST-ABORT ") == static_cast<int>(stage))
        std::abort();
    if (markedStage(imageBytes, "MAZHOU-TEST-HANG ") == static_cast<int>(stage))
        QThread::sleep(60);
    const int only = markedStage(imageBytes, "MAZHOU-TEST-ONLY ");
    return only < 0 || only == static_cast<int>(stage);
}

} // namespace

int main(int argc, char** argv)
{
    if (mazhou::decode::isDecodeWorkerInvocation(argc, argv))
        return mazhou::decode::runDecodeWorker(argc, argv, followTestMarkers);
    if (argc >= 2 && std::strcmp(argv[1], "--mazhou-test-decode-files") == 0) {
        QCoreApplication app(argc, argv);
        QList<mazhou::host::ImageFileItem> items;
        for (int i = 2; i < argc; ++i) {
            QFile file(QString::fromLocal8Bit(argv[i]));
            if (!file.open(QIODevice::ReadOnly))
                return 1;
            items.append({QString::number(i), file.fileName(), file.readAll()});
        }
        return mazhou::decode::decodeFiles(items, mazhou::decode::DecodeTarget::All) ? 0 : 1;
    }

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
