#include "platform/DocumentText.h"

#include "platform/DialogService.h"
#include "platform/DocumentFile.h"
#include "platform/MacRoman.h"
#include "platform/RealFolder.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A stretch of bytes read and decoded at a time: a small buffer, so that the
// file's bytes are never held whole beside their text.
constexpr qsizetype kStretch = qsizetype(1) << 16;

// How many bytes at the end of `bytes` begin a UTF-8 character that goes on
// past them (at most three); 0 when the last character ends there, or when
// the bytes are no UTF-8, which the decoder finds anyway.
qsizetype unfinished(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype k = 1; k <= std::min<qsizetype>(3, n); ++k) {
        const auto byte = uchar(bytes[n - k]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > k ? k : 0;
    }
    return 0;
}

} // namespace

std::optional<DocumentText::Contents> DocumentText::decodeFrom(const Reader &read, qint64 expectedSize)
{
    // Room for the text as it grows: one UTF-16 unit a byte holds any of it.
    QString text(qsizetype(std::max<qint64>(expectedSize, 0)), Qt::Uninitialized);
    qsizetype written = 0;
    const auto room = [&text, &written](qsizetype needed) {
        if (text.size() - written < needed)
            text.resize(std::max(written + needed, 2 * text.size()));
        return text.data() + written;
    };
    std::vector<char> buffer(size_t(kStretch + 3));

    // Each stretch is decoded without state, so a character cut at its end
    // would be an error: the bytes that begin one are carried to the next. A
    // leading byte order mark is kept: the text is what the file holds.
    QStringDecoder utf8(
        QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    bool valid = true;
    qint64 at = 0;
    qsizetype carried = 0;
    for (;;) {
        const qsizetype got = read(at, buffer.data() + carried, kStretch);
        if (got < 0)
            return std::nullopt;
        if (got == 0) {
            valid = carried == 0;
            break;
        }
        at += got;
        const qsizetype held = carried + got;
        const qsizetype whole = held - unfinished(QByteArrayView(buffer.data(), held));
        const QChar *end = utf8.appendToBuffer(room(utf8.requiredSpace(whole)), QByteArrayView(buffer.data(), whole));
        if (utf8.hasError()) {
            valid = false;
            break;
        }
        written = end - text.constData();
        carried = held - whole;
        std::memmove(buffer.data(), buffer.data() + whole, size_t(carried));
    }
    if (!valid) {
        written = 0;
        for (at = 0;;) {
            const qsizetype got = read(at, buffer.data(), kStretch);
            if (got < 0)
                return std::nullopt;
            if (got == 0)
                break;
            at += got;
            written = MacRoman::decode(QByteArrayView(buffer.data(), got), room(got)) - text.constData();
        }
    }
    text.truncate(written);
    return Contents {std::move(text), valid ? Encoding::Utf8 : Encoding::MacRoman};
}

DocumentText::Contents DocumentText::decodeWithEncoding(const QByteArray &bytes)
{
    const auto read = [&bytes](qint64 at, char *into, qsizetype room) {
        const qsizetype n = std::clamp<qsizetype>(bytes.size() - qsizetype(at), 0, room);
        std::copy_n(bytes.constData() + at, n, into);
        return n;
    };
    return *decodeFrom(read, bytes.size());
}

QString DocumentText::decode(const QByteArray &bytes)
{
    return decodeWithEncoding(bytes).text;
}

std::optional<QByteArray> DocumentText::readBytes(const QString &path, QString *why)
{
    DocumentFile file(path);
    std::optional<QByteArray> bytes = file.bytes();
    if (!bytes && why)
        *why = file.error();
    return bytes;
}

std::optional<QString> DocumentText::read(const QString &path)
{
    if (std::optional<Contents> contents = readWithEncoding(path))
        return std::move(contents->text);
    return std::nullopt;
}

std::optional<DocumentText::Contents> DocumentText::readWithEncoding(const QString &path)
{
    return DocumentFile(path).text();
}

namespace {

// The text with each unpaired surrogate replaced; `count` gets how many. A text
// without surrogates (a disassembly has none) is handed back as it is.
QString withoutHalves(const QString &text, QChar replacement, qsizetype &count)
{
    count = 0;
    const char16_t *u = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    bool any = false;
    // Branch-free, so the compiler vectorizes it.
    for (qsizetype i = 0; i < n; ++i)
        any |= (u[i] & 0xF800) == 0xD800;
    if (!any)
        return text;
    QString out = text;
    char16_t *w = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < n; ++i) {
        if (QChar::isHighSurrogate(w[i]) && i + 1 < n && QChar::isLowSurrogate(w[i + 1])) {
            ++i;
        } else if (QChar::isSurrogate(w[i])) {
            w[i] = replacement.unicode();
            ++count;
        }
    }
    return out;
}

} // namespace

DocumentText::Encoded DocumentText::encode(const QString &text, Encoding encoding)
{
    qsizetype halves = 0;
    if (encoding == Encoding::MacRoman) {
        const QChar question(u'?');
        const QString carried = withoutHalves(text, question, halves);
        QByteArray bytes = MacRoman::encode(carried);
        // Mac Roman lacks most characters, and its bytes can read back as UTF-8:
        // a text it cannot carry unchanged goes out as UTF-8, which reads back whole.
        if (decode(bytes) == carried)
            return {std::move(bytes), halves, question};
    }
    const QChar replacement(QChar::ReplacementCharacter);
    QByteArray bytes = withoutHalves(text, replacement, halves).toUtf8();
    return {std::move(bytes), halves, replacement};
}

std::optional<DocumentText::Encoded> DocumentText::encode(const QString &text, QStringConverter::Encoding encoding)
{
    // The encoder encodes only once its result is taken.
    QStringEncoder probe(encoding);
    const QByteArray probed = probe.encode(QStringView(u"\uFFFD"));
    const QChar replacement = probe.hasError() ? QChar(u'?') : QChar(QChar::ReplacementCharacter);
    qsizetype halves = 0;
    QStringEncoder encoder(encoding);
    QByteArray bytes = encoder.encode(withoutHalves(text, replacement, halves));
    if (encoder.hasError())
        return std::nullopt;
    return Encoded {std::move(bytes), halves, replacement};
}

void DocumentText::reportHalves(const QString &path, const Encoded &encoded)
{
    if (encoded.halves == 0)
        return;
    const bool one = encoded.halves == 1;
    const QString held
        = one ? QStringLiteral("half of a character (an unpaired UTF-16 surrogate)")
              : QString::number(encoded.halves) + QStringLiteral(" halves of characters (unpaired UTF-16 surrogates)");
    DialogService::instance().messageBox(
        QStringLiteral("Saved ") + path + QStringLiteral(", but the text held ") + held
        + QStringLiteral(", which no file can hold: ") + (one ? QStringLiteral("it was") : QStringLiteral("they were"))
        + QStringLiteral(" written as \"") + encoded.replacement + QStringLiteral("\"."));
}

bool DocumentText::write(const QString &path, const QString &text, Encoding encoding, QString *why)
{
    const Encoded encoded = encode(text, encoding);
    if (!RealFolder::writeFile(path, encoded.bytes, false, why))
        return false;
    reportHalves(path, encoded);
    return true;
}
