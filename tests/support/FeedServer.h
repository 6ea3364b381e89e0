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
    // The reply's head never ends: after the status line comes one header line
    // that goes on for as long as the client reads.
    void makeEndlessHeader();
    // The reply is `body` gzip-packed, marked "Content-Encoding: gzip", whatever
    // the client asked for.
    void compress();
    // The body sent in chunks of `size` bytes ("Transfer-Encoding: chunked").
    void sendChunked(int size);

    QString url() const;
    int requests = 0;
    qint64 sent = 0; // bytes of body and filler written so far
    QByteArray request; // the head of the last request

private:
    QByteArray body;
    int status;
    QByteArray filler;
    bool endlessHeader = false;
    bool gzip = false;
    int chunkSize = 0;
};

} // namespace orvane::test
