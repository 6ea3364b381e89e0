/*
 * Fetches one http or https address over a plain or TLS socket and reports the end through
 * finished(). Incoming bytes gather in `pending`; parseHead() takes the headers off and picks how
 * the body is delimited, and takeBody() moves body bytes to `content`, emitting bodyGrew() as it
 * grows. `stage` goes from Head to Body to Done, and Done makes late events harmless. A size limit
 * on everything received and a single deadline bound the exchange.
 */
#include "platform/HttpGet.h"

#include <QCoreApplication>
#include <QSslSocket>
#include <QTcpSocket>

namespace {

// The end of the header block: the first empty line, with CRLF or bare LF line ends.
qsizetype headEnd(const QByteArray &bytes, qsizetype *separator)
{
    const qsizetype crlf = bytes.indexOf("\r\n\r\n");
    const qsizetype lf = bytes.indexOf("\n\n");
    // The earlier empty line wins, so a blank line inside the body is not taken for the end of the
    // headers. With neither present the result is -1.
    if (crlf >= 0 && (lf < 0 || crlf < lf)) {
        *separator = 4;
        return crlf;
    }
    *separator = 2;
    return lf;
}

} // namespace

HttpGet::HttpGet(QObject *parent) : QObject(parent)
{
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, [this] { finish(false); });
}

HttpGet::~HttpGet()
{
    abort();
}

void HttpGet::get(const QUrl &url)
{
    address = url;
    const bool secure = url.scheme() == QLatin1String("https");
    if (!url.isValid() || url.host().isEmpty() || (!secure && url.scheme() != QLatin1String("http"))) {
        // finish() does nothing once the stage is Done, so the stage is set first. The failure is
        // queued so that finished() comes after get() has returned.
        stage = Stage::Head;
        QMetaObject::invokeMethod(
            this, [this] { finish(false); }, Qt::QueuedConnection);
        return;
    }
    socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    // Nothing beyond the limit is ever held: the socket buffers at most what is still allowed.
    socket->setReadBufferSize(limit + 1);
    stage = Stage::Head;
    connect(socket, &QTcpSocket::readyRead, this, &HttpGet::readAvailable);
    connect(socket, &QTcpSocket::disconnected, this, &HttpGet::closed);
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            closed();
        else
            finish(false);
    });
    const QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // The port is named only when the address gives one.
    const QByteArray hostField = url.port() > 0 ? host + ':' + QByteArray::number(url.port()) : host;
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + hostField
                               + "\r\nAccept-Encoding: identity\r\nConnection: close\r\nUser-Agent: "
                               + QCoreApplication::applicationName().toUtf8() + "\r\n\r\n";
    const auto send = [this, request] { socket->write(request); };
    const quint16 port = quint16(url.port(secure ? 443 : 80));
    if (auto *ssl = qobject_cast<QSslSocket *>(socket)) {
        // Over TLS the request waits for the handshake to end, not merely for the connection.
        connect(ssl, &QSslSocket::encrypted, this, send);
        ssl->connectToHostEncrypted(url.host(), port);
    } else {
        connect(socket, &QTcpSocket::connected, this, send);
        socket->connectToHost(url.host(), port);
    }
    // Started once and not restarted by arriving data, so it limits the whole exchange, connecting
    // included.
    deadline.start(timeLimitMs);
}

void HttpGet::abort()
{
    stage = Stage::Done;
    deadline.stop();
    if (socket) {
        // Disconnected first, so that aborting the socket does not call back into this object.
        // Deletion is deferred because this can run inside one of the socket's own signals.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        socket = nullptr;
    }
}

void HttpGet::readAvailable()
{
    if (stage == Stage::Done || !socket)
        return;
    // Asks for one byte more than is allowed, which is enough to show an overrun: with a limit of
    // 100 and 40 received, up to 61 are read, and a total of 101 fails. Headers and chunk size
    // lines count too.
    const QByteArray bytes = socket->read(limit + 1 - received);
    received += bytes.size();
    if (received > limit) {
        finish(false);
        return;
    }
    pending += bytes;
    if (stage == Stage::Head && !parseHead())
        return;
    if (stage == Stage::Body)
        takeBody();
}

// Takes the status line and headers off `pending` once they are all there.
// False while they are not, or when the reply is refused.
bool HttpGet::parseHead()
{
    qsizetype separator = 0;
    const qsizetype end = headEnd(pending, &separator);
    if (end < 0)
        return false;
    const QList<QByteArray> lines = pending.left(end).split('\n');
    pending.remove(0, end + separator);
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    bool numeric = false;
    // Any numeric status is accepted here; the body of an error reply is read like any other.
    statusCode = statusLine.value(1).toInt(&numeric);
    if (!statusLine.value(0).startsWith("HTTP/") || !numeric) {
        finish(false);
        return false;
    }
    framing = Framing::UntilClose;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed().toLower();
        // Chunked framing wins over a content length whichever header comes first. A length
        // already stored in `remaining` does no harm, as takeChunks() overwrites it with the first
        // chunk's size.
        if (name == "transfer-encoding" && value.contains("chunked")) {
            framing = Framing::Chunked;
        } else if (name == "content-length" && framing != Framing::Chunked) {
            bool valid = false;
            remaining = value.toLongLong(&valid);
            if (!valid || remaining < 0) {
                finish(false);
                return false;
            }
            framing = Framing::Length;
        } else if (name == "content-encoding" && !value.isEmpty() && value != "identity") {
            // Asked for plain bytes; a packed body is nothing this reader takes apart.
            finish(false);
            return false;
        }
    }
    stage = Stage::Body;
    inChunk = false;
    return true;
}

void HttpGet::takeBody()
{
    const qsizetype before = content.size();
    bool ended = false;
    switch (framing) {
    case Framing::UntilClose:
        content += pending;
        pending.clear();
        break;
    case Framing::Length: {
        // Bytes beyond the stated length are dropped. A length of 0 ends the body at once, in the
        // same pass that parsed the headers.
        const qsizetype take = qsizetype(qMin<qint64>(remaining, pending.size()));
        content += pending.left(take);
        pending.clear();
        remaining -= take;
        ended = remaining == 0;
        break;
    }
    case Framing::Chunked:
        ended = takeChunks();
        break;
    }
    // takeChunks() may have failed the request already.
    if (stage == Stage::Done)
        return;
    if (content.size() > before)
        emit bodyGrew();
    // A receiver of bodyGrew() may have called abort(), so the stage is looked at again.
    if (ended && stage != Stage::Done)
        finish(true);
}

// Takes whole chunks off `pending`; true once the last (empty) chunk came.
bool HttpGet::takeChunks()
{
    for (;;) {
        if (inChunk) {
            const qsizetype take = qsizetype(qMin<qint64>(remaining, pending.size()));
            content += pending.left(take);
            pending.remove(0, take);
            remaining -= take;
            if (remaining > 0)
                return false;
            // The line end after the chunk's data.
            const qsizetype lineEnd = pending.indexOf('\n');
            // The line end may not have arrived yet. `inChunk` stays true with `remaining` at 0,
            // so the next call takes no data and looks for the line end again.
            if (lineEnd < 0)
                return false;
            pending.remove(0, lineEnd + 1);
            inChunk = false;
        }
        const qsizetype lineEnd = pending.indexOf('\n');
        if (lineEnd < 0)
            return false;
        QByteArray size = pending.left(lineEnd).trimmed();
        pending.remove(0, lineEnd + 1);
        if (const qsizetype extension = size.indexOf(';'); extension >= 0)
            size.truncate(extension);
        bool valid = false;
        // Chunk sizes are hexadecimal: "1a;name=x" loses its extension above and gives 26.
        remaining = size.trimmed().toLongLong(&valid, 16);
        if (!valid || remaining < 0) {
            finish(false);
            return false;
        }
        // Whatever follows the empty chunk is left unread, trailer lines included.
        if (remaining == 0)
            return true;
        inChunk = true;
    }
}

void HttpGet::closed()
{
    if (stage == Stage::Done)
        return;
    // Bytes that came just before the close may still be buffered, and they can complete the reply
    // or fail it.
    if (socket && socket->bytesAvailable() > 0)
        readAvailable();
    if (stage == Stage::Done)
        return;
    // Only a reply whose length was its connection ends whole when the connection does.
    finish(stage == Stage::Body && framing == Framing::UntilClose);
}

void HttpGet::finish(bool complete)
{
    if (stage == Stage::Done)
        return;
    // Sets the stage to Done before the signal goes out, so finished() is emitted once, even if a
    // receiver calls abort().
    abort();
    emit finished(complete);
}
