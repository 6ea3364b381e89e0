#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>

class QTcpSocket;

// One HTTP GET over a socket of its own on the event loop (no worker thread).
// Every byte that arrives counts against `limit`, the status line and headers
// included, and the whole answer must come within `timeLimitMs`: a server that
// sends an endless header or never finishes costs at most that much. The body
// is asked for uncompressed; a reply that is compressed all the same is a
// failure, never decoded. Redirects are not followed: a 3xx reply is a reply.
//
// Signals come from the event loop; after finished() nothing more is read.
class HttpGet : public QObject
{
    Q_OBJECT
public:
    explicit HttpGet(QObject *parent = nullptr);
    ~HttpGet() override;

    qint64 limit = 64 * 1024;
    int timeLimitMs = 30000;

    // Starts the request and returns at once. Only http and https addresses are fetched.
    void get(const QUrl &url);
    // Stops reading; finished() is not sent.
    void abort();

    const QUrl &url() const { return address; }
    int status() const { return statusCode; }
    // The body decoded from its transfer framing, as far as it has arrived.
    const QByteArray &body() const { return content; }

signals:
    // More of the body arrived.
    void bodyGrew();
    // The reply ended: complete (the whole body is in body()), or failed (no
    // connection, a broken or refused transfer, the limit or the time passed).
    void finished(bool complete);

private:
    void readAvailable();
    bool parseHead();
    void takeBody();
    bool takeChunks();
    void closed();
    void finish(bool complete);

    enum class Framing { UntilClose, Length, Chunked };
    enum class Stage { Idle, Head, Body, Done };

    QUrl address;
    QTcpSocket *socket = nullptr;
    QTimer deadline;
    Stage stage = Stage::Idle;
    Framing framing = Framing::UntilClose;
    qint64 received = 0; // bytes read from the socket, all counted against `limit`
    qint64 remaining = 0; // body bytes still due (Length), or of the current chunk (Chunked)
    bool inChunk = false;
    QByteArray pending; // read, not yet taken apart
    QByteArray content;
    int statusCode = 0;
};
