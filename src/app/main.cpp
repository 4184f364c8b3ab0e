// `mazhou-desk`: the desktop program of 码舟.
#include "app/AppState.h"
#include "app/common/Theme.h"
#include "app/frame/MainWindow.h"
#include "decode/DecodeWorker.h"
#include "store/KeyValueStore.h"
#include "update/UpdateCheck.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace mazhou;

namespace {

/// The user's store. A damaged database is set aside and a fresh one made; when the
/// store cannot be opened at all the program still runs, on a store in a private
/// temporary folder that goes with the process, and says so on the error output.
std::unique_ptr<store::KeyValueStore> openUserStore()
{
    auto opened = store::KeyValueStore::openSettingDamagedAside(store::KeyValueStore::defaultDatabasePath());
    if (opened) {
        if (!opened->setAsidePath.isEmpty())
            std::fprintf(stderr, "damaged data store kept as %s\n", qPrintable(opened->setAsidePath));
        return std::move(opened->store);
    }
    std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
    // A private folder of this run (never a fixed name in the shared temporary folder).
    static QTemporaryDir fallbackFolder;
    auto fallback = store::KeyValueStore::open(fallbackFolder.filePath(u"mazhou.sqlite"_s));
    if (fallback)
        return std::move(*fallback);
    std::fprintf(stderr, "%s\n", qPrintable(fallback.error()));
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    // A decoding helper process of this program (started by the decoder itself).
    if (decode::isDecodeWorkerInvocation(argc, argv))
        return decode::runDecodeWorker(argc, argv);

    QApplication application(argc, argv);
    QApplication::setApplicationName(u"mazhou-desk"_s);
    QApplication::setApplicationDisplayName(u"码舟"_s);
    QApplication::setOrganizationDomain(u"com.local"_s);
    QApplication::setApplicationVersion(QStringLiteral(MAZHOU_VERSION));
    // The desktop entry it is started from, so that shells match its windows to the entry's icon.
    QGuiApplication::setDesktopFileName(u"com.local.mazhou-desk"_s);
    QApplication::setQuitOnLastWindowClosed(true);
    app::applyTheme(application);

    // A hidden option for our own checks: --screenshot FILE saves the window once
    // it has settled, then quits.
    QCommandLineParser parser;
    parser.setApplicationDescription(u"码舟桌面程序：二维码与条码的生成、批量生成与识别"_s);
    parser.addHelpOption();
    QCommandLineOption screenshot(u"screenshot"_s, u"Save a picture of the window and quit."_s, u"file"_s);
    screenshot.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(screenshot);
    // With it, --view ID shows that view first ("single-generator", "decoder", …).
    QCommandLineOption startView(u"view"_s, u"Show this view at start."_s, u"id"_s);
    startView.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(startView);
    parser.addVersionOption();
    parser.process(application);

    std::unique_ptr<store::KeyValueStore> store = openUserStore();
    if (!store)
        return 1;

    app::MainWindow window(std::move(store), {update::serviceBaseAddress()});
    if (const auto view = app::viewFromIdText(parser.value(startView)))
        window.state().navigate(*view);
    window.showMaximized();
    window.activateWindow();

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // Without a window manager (a bare X server) nothing maximises the window: give it the screen.
        if (window.screen() && window.size() != window.screen()->availableGeometry().size())
            window.setGeometry(window.screen()->availableGeometry());
        QTimer::singleShot(2500, &window, [&window, file] {
            const bool saved = window.grab().save(file);
            std::fprintf(stderr, "screenshot %s: %s, window %dx%d, maximised %d\n", saved ? "saved" : "failed",
                         qPrintable(file), window.width(), window.height(), int(window.isMaximized()));
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return application.exec();
}
