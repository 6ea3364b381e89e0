#include "support/FeedServer.h"

#include <QTcpSocket>

namespace orvane::test {

namespace {
constexpr qint64 kChunk = 64 * 1024;
}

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
                const QByteArray head = "HTTP/1.1 " + QByteArray::number(status)
                    + " X\r\nContent-Type: text/plain\r\nConnection: close\r\n";
                sent += body.size();
                if (filler.isEmpty()) {
                    socket->write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                    return;
                }
                // No length: the body ends only when the connection does.
                socket->write(head + "\r\n" + body);
                QByteArray chunk;
                while (chunk.size() < kChunk)
                    chunk += filler;
                connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket, chunk] {
                    if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < kChunk) {
                        socket->write(chunk);
                        sent += chunk.size();
                    }
                });
            });
        }
    });
}

void FeedServer::makeEndless(QByteArray endlessFiller)
{
    filler = std::move(endlessFiller);
}

QString FeedServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/Archivos/Orvane_AppCast").arg(serverPort());
}

} // namespace orvane::test
