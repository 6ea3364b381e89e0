#include "platform/DocumentText.h"

#include "platform/DialogService.h"
#include "platform/FileFailure.h"
#include "platform/MacRoman.h"
#include "platform/RealFolder.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool DocumentText::isValidUtf8(const QByteArray &bytes)
{
    // Checked a stretch at a time into one small buffer rather than decoded
    // whole. A stretch ends before a byte that starts a character (looking
    // back at most three bytes, the most a character continues), so no valid
    // character is cut; a cut invalid one is an error in one of its stretches.
    constexpr qsizetype kStretch = qsizetype(1) << 16;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    std::vector<QChar> out(size_t(decoder.requiredSpace(kStretch)));
    const char *const p = bytes.constData();
    const qsizetype n = bytes.size();
    const auto continues = [p](qsizetype i) { return (uchar(p[i]) & 0xC0) == 0x80; };
    for (qsizetype at = 0; at < n;) {
        qsizetype end = std::min(n, at + kStretch);
        for (int back = 0; back < 3 && end < n && end - 1 > at && continues(end); ++back)
            --end;
        decoder.appendToBuffer(out.data(), QByteArrayView(p + at, end - at));
        if (decoder.hasError())
            return false;
        at = end;
    }
    return true;
}

namespace {

QString decodeIn(const QByteArray &bytes, DocumentText::Encoding encoding)
{
    if (encoding == DocumentText::Encoding::MacRoman)
        return MacRoman::decode(bytes);
    // A leading byte order mark is kept: the text is what the file holds.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

} // namespace

QString DocumentText::decode(const QByteArray &bytes)
{
    return decodeIn(bytes, encodingOf(bytes));
}

QString DocumentText::decode(const QByteArray &bytes, Encoding encoding)
{
    return decodeIn(bytes, encoding);
}

DocumentText::Encoding DocumentText::encodingOf(const QByteArray &bytes)
{
    return isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::MacRoman;
}

std::optional<QByteArray> DocumentText::readBytes(const QString &path, QString *why)
{
    auto failed = [why](const QString &reason) -> std::optional<QByteArray> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // Opened without waiting, so a FIFO or a device cannot hold the program up
    // before it is seen for what it is.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(FileFailure::reason(errno));
    struct stat st { };
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno;
        ::close(fd);
        if (S_ISDIR(st.st_mode))
            return failed(FileFailure::reason(EISDIR));
        return failed(st.st_mode == 0 ? FileFailure::reason(error) : QStringLiteral("Not a regular file"));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failed(file.errorString());
    }
    errno = 0;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed(FileFailure::reason(file, errno));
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
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    const Encoding encoding = encodingOf(*bytes);
    return Contents {decodeIn(*bytes, encoding), encoding};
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
