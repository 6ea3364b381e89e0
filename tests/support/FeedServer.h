#pragma once

#include <QByteArray>
#include <QTcpServer>

namespace orvane::test {

// A one-page HTTP server on 127.0.0.1: every request gets `body` with `status`.
class FeedServer : public QTcpServer
{
public:
    explicit FeedServer(QByteArray body, int status = 200);

    QString url() const;
    int requests = 0;

private:
    QByteArray body;
    int status;
};

} // namespace orvane::test
