#pragma once

#include <QByteArray>
#include <QTcpServer>

namespace orvane::test {

// A one-page HTTP server on 127.0.0.1: every request gets `body` with `status`.
class FeedServer : public QTcpServer
{
public:
    explicit FeedServer(QByteArray body, int status = 200);

    // From now on the body never ends: after `body` comes `filler`, again and
    // again, for as long as the client reads.
    void makeEndless(QByteArray filler);

    QString url() const;
    int requests = 0;
    qint64 sent = 0;  // bytes of body and filler written so far

private:
    QByteArray body;
    int status;
    QByteArray filler;
};

} // namespace orvane::test
