#pragma once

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
    explicit WindowFixture(QString updateBaseAddress = {}, QString folder = {})
    {
        if (folder.isEmpty())
            folder = dir.path();
        auto store = store::KeyValueStore::open(folder + QStringLiteral("/mazhou.sqlite"));
        EXPECT_TRUE(store.has_value());
        window = std::make_unique<app::MainWindow>(std::move(*store), app::MainWindow::Options{updateBaseAddress});
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->isStarted(); }, 5000));
    }
    QTemporaryDir dir;
    std::unique_ptr<app::MainWindow> window;
};

/// A one-reply HTTP server on 127.0.0.1 standing in for the release service.
class LocalHttpServer : public QObject {
public:
    LocalHttpServer(int status, QByteArray body) : m_status(status), m_body(std::move(body))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                m_request += socket->readAll();
                if (!m_request.contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " X\r\nContent-Type: application/json\r\nContent-Length: "
                              + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
                socket->disconnectFromHost();
                ++m_replies;
            });
        });
    }
    QString baseAddress() const { return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(m_server.serverPort()); }
    int replies() const { return m_replies; }

private:
    QTcpServer m_server;
    int m_status;
    QByteArray m_body;
    QByteArray m_request;
    int m_replies = 0;
};

} // namespace mazhou::test
