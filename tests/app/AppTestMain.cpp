// Test entry for the widget tests: a QApplication on the offscreen platform with
// the program's theme, so the real windows are built and driven.
#include "app/common/Theme.h"
#include "decode/DecodeWorker.h"
#include "workbook/XlsIsolation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The decoder starts this program again as its helper process.
    if (mazhou::decode::isDecodeWorkerInvocation(argc, argv))
        return mazhou::decode::runDecodeWorker(argc, argv);
    if (mazhou::workbook::isXlsWorkerInvocation(argc, argv))
        return mazhou::workbook::runXlsWorker();

    const QString runtime = QDir::tempPath() + u"/mazhou-test-runtime"_qs;
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());

    // One 1600 × 1000 screen, larger than the window, so that window geometry is not
    // bent by the offscreen platform's small default screen.
    const QString screens = runtime + u"/offscreen-screens.json"_qs;
    QFile config(screens);
    if (config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        config.write(R"({"screens":[{"name":"test","x":0,"y":0,"width":1600,"height":1000,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toLocal8Bit());
    QApplication app(argc, argv);
    mazhou::app::applyTheme(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
