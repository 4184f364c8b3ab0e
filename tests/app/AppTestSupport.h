/*
 * Gives widget tests a main window that is already running. The constructor opens the store,
 * builds the window on it, then processes events until the window is exposed and reports itself
 * started, waiting up to 5 seconds for the latter.
 */
#pragma once

#include "ScriptedServices.h"
#include "support/LocalHttpServer.h"

#include "app/frame/MainWindow.h"
#include "store/KeyValueStore.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace mazhou::test {

/// A main window over a store in its own temporary folder, shown and started.
struct WindowFixture {
    // Passing the folder of an earlier fixture opens the same store file.
    explicit WindowFixture(QString updateBaseAddress = {}, QString folder = {})
    {
        if (folder.isEmpty())
            folder = dir.path();
        auto store = store::KeyValueStore::open(folder + QStringLiteral("/mazhou.sqlite"));
        EXPECT_TRUE(store.has_value());
        window = std::make_unique<app::MainWindow>(std::move(*store),
                                                   app::MainWindow::Options{updateBaseAddress, &dialogs, &clipboard});
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->isStarted(); }, 5000));
    }
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    MemoryClipboard clipboard;
    // Declared last so that it is destroyed first: it was given pointers to the dialogs and
    // clipboard.
    std::unique_ptr<app::MainWindow> window;
};

} // namespace mazhou::test
