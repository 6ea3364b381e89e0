#include "support/FeedServer.h"

#include <QTcpSocket>

namespace orvane::test {

FeedServer::FeedServer(QByteArray replyBody, int replyStatus) : body(std::move(replyBody)), status(replyStatus)
{
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                ++requests;
                socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/plain\r\n"
                              "Connection: close\r\nContent-Length: " + QByteArray::number(body.size())
                              + "\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        }
    });
}

QString FeedServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/Archivos/Orvane_AppCast").arg(serverPort());
}

} // namespace orvane::test
