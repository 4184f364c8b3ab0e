/*
 * Listens on a loopback port and answers through Qt signals, so the thread that owns the server
 * must run an event loop while a client waits. Incoming bytes are collected until the headers are
 * complete; then the reply goes out and the connection is closed.
 */
#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace mazhou::test {

/// An HTTP server on 127.0.0.1 that answers every request with one fixed reply and
/// records what it received; it stands in for the release service.
class LocalHttpServer : public QObject {
public:
    LocalHttpServer(int status, QByteArray body) : m_status(status), m_body(std::move(body))
    {
        // Port 0 lets the system pick a free port, which baseAddress() then reports.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                m_request += socket->readAll();
                // A request can arrive in several pieces; the blank line marks the end of its
                // headers.
                if (!m_request.contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " X\r\nContent-Type: application/json\r\n"
                              "Content-Length: " + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
                socket->disconnectFromHost();
                ++m_replies;
            });
        });
    }
    QString baseAddress() const { return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(m_server.serverPort()); }
    QByteArray request() const { return m_request; }
    int replies() const { return m_replies; }

private:
    QTcpServer m_server;
    int m_status;
    QByteArray m_body;
    QByteArray m_request;
    int m_replies = 0;
};

} // namespace mazhou::test
