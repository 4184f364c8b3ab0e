// Memory of the text tools' page for a large paste, in the real window:
//   bench_text_memory MEGABYTES [--sort]
// Pastes MEGABYTES of UTF-8 text (lines of about 40 characters) into "原始文本" through the
// clipboard (the clipboard's own copy counts until the paste is done), waits for the
// result, then empties the page with its clear button and finally rebuilds the window as the
// context menu's "刷新" does. Prints the resident memory after each step and the peak in
// between, in MB and as a multiple of the pasted text's size.
#include "app/AppState.h"
#include "app/frame/MainWindow.h"
#include "app/tools/TextProcessor.h"
#include "app/tools/TextToolsView.h"
#include "store/KeyValueStore.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace mazhou;

namespace {

/// A field of /proc/self/status in MB (VmRSS, VmHWM).
double statusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

/// Starts a new peak from here (Linux: "5" to clear_refs resets VmHWM).
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void settle(int ms = 300)
{
    QTest::qWait(ms);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const double megabytes = args.value(1, QStringLiteral("50")).toDouble();
    const bool sort = args.contains(QStringLiteral("--sort"));

    QTemporaryDir data;
    auto store = store::KeyValueStore::open(data.filePath(QStringLiteral("mazhou.sqlite")));
    if (!store)
        return 1;
    auto window = std::make_unique<app::MainWindow>(std::move(*store), app::MainWindow::Options{});
    window->resize(1600, 1000);
    window->show();
    (void)QTest::qWaitFor([&] { return window->isStarted(); }, 10000);
    window->state().navigate(app::ViewId::TextTools);
    settle();
    const double start = statusMegabytes("VmRSS:");

    const auto page = [&] { return window->findChild<app::TextToolsView*>(); };
    const auto report = [&](const char* step, double mb, double textMb) {
        std::printf("%-34s %8.0f MB  (%4.1f x text)\n", step, mb, mb / textMb);
    };

    double textMb = 0;
    {
        // The text as a user's clipboard would hold it, handed over and let go.
        QString text;
        const qint64 wanted = qint64(megabytes * 1024 * 1024);
        text.reserve(wanted + 64);
        for (qint64 i = 0; text.size() < wanted; ++i)
            text += QStringLiteral("第 %1 行：订单 AB%2 发往 138%3 \n").arg(i).arg(i % 9973).arg(i % 99999999, 8, 10, QLatin1Char('0'));
        textMb = double(text.toUtf8().size()) / (1024 * 1024);
        std::printf("text: %.0f MB as UTF-8, %lld lines%s\n", textMb, qlonglong(text.count(u'\n')), sort ? ", sorted" : "");
        if (sort)
            window->findChild<QCheckBox*>(QStringLiteral("textSort"))->click();
        // Pasted as a user pastes: from the clipboard (which another program then takes over).
        QApplication::clipboard()->setText(text);
        text = QString();
        resetPeak();
        page()->findChild<QPlainTextEdit*>(QStringLiteral("textInput"))->paste();
        QApplication::clipboard()->clear();
    }
    (void)QTest::qWaitFor([&] { return page()->processor()->isSettled() && !window->state().views().textTools.result.output.isEmpty(); },
                    600000);
    settle();
    report("before the paste", start, textMb);
    report("peak while pasting and processing", statusMegabytes("VmHWM:"), textMb);
    report("after the result", statusMegabytes("VmRSS:"), textMb);

    window->state().clearCurrentView();
    settle(1000);
    report("after 清空", statusMegabytes("VmRSS:"), textMb);

    // "刷新" from the context menu rebuilds the window's state and pages.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(200, 200), window->mapToGlobal(QPoint(200, 200)));
    QApplication::sendEvent(window.get(), &menuEvent);
    settle();
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("刷新"))
                action->trigger();
        }
    }
    settle(1500);
    report("after 刷新", statusMegabytes("VmRSS:"), textMb);
    return 0;
}
