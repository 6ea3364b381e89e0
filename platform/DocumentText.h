#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>

#include <functional>
#include <optional>

// Document files carry no declared encoding: bytes that are valid UTF-8 are
// UTF-8, anything else is an old Mac Roman file. Both decodings keep every
// character, so a file read and written back in its own encoding is unchanged.
class DocumentText
{
public:
    enum class Encoding { Utf8, MacRoman };

    struct Contents {
        QString text;
        Encoding encoding;
    };

    static QString decode(const QByteArray &bytes);
    // The same with the encoding the bytes were read in, to save them back in.
    static Contents decodeWithEncoding(const QByteArray &bytes);
    // Copies up to `room` bytes from offset `at` into `into`; gives how many,
    // 0 at the end, -1 when reading failed.
    using Reader = std::function<qsizetype(qint64 at, char *into, qsizetype room)>;
    // Reads a text a stretch at a time through `read`, to its end, checking and
    // decoding it as UTF-8 in one pass; one that is not UTF-8 is read again as
    // Mac Roman. `expectedSize` (in bytes) sizes the text at once. Nothing when
    // reading failed.
    static std::optional<Contents> decodeFrom(const Reader &read, qint64 expectedSize);

    // The whole file, or nothing when it cannot be read or is no regular file
    // once links are resolved (a folder, a FIFO, a device); `why` then gets the
    // reason.
    static std::optional<QByteArray> readBytes(const QString &path, QString *why = nullptr);
    // The whole file decoded, on the terms of readBytes.
    static std::optional<QString> read(const QString &path);
    // The same with the encoding it was read in, to save it back in.
    static std::optional<Contents> readWithEncoding(const QString &path);

    // What a text is written as. Half a character (an unpaired UTF-16
    // surrogate, which a paste or a text set by a program may hold) exists in
    // no encoding: it is written as the encoding's own replacement character,
    // U+FFFD in UTF-8 and "?" in Mac Roman. A text that Mac Roman cannot carry
    // otherwise, so that it reads back as written, goes out as UTF-8.
    struct Encoded {
        QByteArray bytes;
        qsizetype halves = 0; // unpaired surrogates written as `replacement`
        QChar replacement;
    };
    static Encoded encode(const QString &text, Encoding encoding);
    // The same in one of Qt's encodings, whose replacement character is U+FFFD
    // where it has one and "?" elsewhere; nothing when a whole character has no
    // bytes there.
    static std::optional<Encoded> encode(const QString &text, QStringConverter::Encoding encoding);
    // Tells the user, once for the file, that its halves of characters were
    // written as the replacement character; nothing when there were none.
    static void reportHalves(const QString &path, const Encoded &encoded);

    // Replaces the file with the encoded text, and reports its halves of
    // characters after writing it; the old content survives a failed write,
    // and `why` (when given) gets the system's reason. In the program's own
    // folders no link is followed (see RealFolder).
    static bool write(
        const QString &path, const QString &text, Encoding encoding = Encoding::Utf8, QString *why = nullptr);
};
