/*
 * Answers HTTP requests with one canned reply whose shape is set by a few switches. The
 * constructor listens and connects the signals; the rest happens in socket handlers, so the
 * server's thread must run an event loop. The switches are read when a request arrives, so set
 * them before the client asks. An endless header wins over everything else. Gzip and chunking can
 * be combined, and the endless filler is used only when neither is on.
 */
#include "support/FeedServer.h"

#include <QTcpSocket>

namespace orvane::test {

namespace {

// Both the least size of an endless write and the backlog below which the next one is queued, so a
// slow client does not make the socket's buffer grow without bound.
constexpr qint64 kChunk = 64 * 1024;

// The CRC-32 that gzip's trailer needs, worked out bit by bit without a table. `0u - (crc & 1u)`
// is all ones when the low bit is set and zero otherwise, so the polynomial is mixed in only for a
// set bit.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Lowest byte first, as gzip stores its numbers: 0x01020304 becomes 04 03 02 01.
void appendLittleEndian(QByteArray &out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A gzip member: qCompress's zlib stream without its length prefix, zlib
// header and checksum is the raw deflate data gzip wraps.
QByteArray gzipped(const QByteArray &bytes)
{
    const QByteArray zlib = qCompress(bytes);
    // The length is given because the header holds zero bytes, at which a plain C string would
    // end.
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    // Skips 6 bytes, qCompress's 4 of length and zlib's 2 of header, and drops the 4 of checksum
    // at the end: of 30 bytes, the 20 from offset 6 remain.
    out += zlib.mid(6, zlib.size() - 6 - 4);
    appendLittleEndian(out, crc32(bytes));
    appendLittleEndian(out, quint32(bytes.size()));
    return out;
}

// Each piece is preceded by its size in hex, and a piece of size zero ends the body: "abcde" by 2
// gives pieces of 2, 2 and 1, then "0". `size` must be above zero or the loop would not advance;
// the caller checks that. An empty body gives just the end mark.
QByteArray chunked(const QByteArray &bytes, int size)
{
    QByteArray out;
    for (qsizetype at = 0; at < bytes.size(); at += size) {
        const QByteArray piece = bytes.mid(at, size);
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

} // namespace

FeedServer::FeedServer(QByteArray replyBody, int replyStatus) : body(std::move(replyBody)), status(replyStatus)
{
    // Port 0 lets the system pick a free one, which url() then reports.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray received = socket->readAll();
                if (!received.contains("\r\n\r\n"))
                    return;
                ++requests;
                request = received;
                if (endlessHeader) {
                    // No line end follows, so the client is still inside this header line however
                    // much it reads.
                    socket->write("HTTP/1.1 200 X\r\nX-Filler: ");
                    const QByteArray chunk(kChunk, 'a');
                    // Each write that reaches the system triggers the next one, so the filler
                    // flows at the client's pace.
                    connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket, chunk] {
                        if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < kChunk) {
                            socket->write(chunk);
                            sent += chunk.size();
                        }
                    });
                    return;
                }
                QByteArray head = "HTTP/1.1 " + QByteArray::number(status)
                                  + " X\r\nContent-Type: text/plain\r\nConnection: close\r\n";
                if (gzip || chunkSize > 0) {
                    // Packing comes before chunking, as the chunk sizes must describe the packed
                    // bytes. `sent` then counts the packed bytes and the chunk framing too.
                    const QByteArray packed = gzip ? gzipped(body) : body;
                    head += gzip ? "Content-Encoding: gzip\r\n" : "";
                    const QByteArray framed = chunkSize > 0 ? chunked(packed, chunkSize) : packed;
                    head += chunkSize > 0 ? QByteArray("Transfer-Encoding: chunked\r\n")
                                          : "Content-Length: " + QByteArray::number(framed.size()) + "\r\n";
                    sent += framed.size();
                    socket->write(head + "\r\n" + framed);
                    // Closes only after the pending bytes have been written.
                    socket->disconnectFromHost();
                    return;
                }
                sent += body.size();
                if (filler.isEmpty()) {
                    socket->write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                    return;
                }
                // No length: the body ends only when the connection does.
                socket->write(head + "\r\n" + body);
                // Whole copies of the filler, so none is cut at a seam: 10 bytes of filler make a
                // chunk of 65540.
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

// An empty filler leaves the reply an ordinary one with a length.
void FeedServer::makeEndless(QByteArray endlessFiller)
{
    filler = std::move(endlessFiller);
}

void FeedServer::makeEndlessHeader()
{
    endlessHeader = true;
}

void FeedServer::compress()
{
    gzip = true;
}

// Zero or less means no chunking.
void FeedServer::sendChunked(int size)
{
    chunkSize = size;
}

QString FeedServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/Archivos/Orvane_AppCast").arg(serverPort());
}

} // namespace orvane::test
