#include "platform/DocumentText.h"

#include "platform/FileFailure.h"
#include "platform/MacRoman.h"
#include "platform/RealFolder.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool DocumentText::isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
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

bool DocumentText::write(const QString &path, const QString &text, Encoding encoding, QString *why)
{
    QByteArray bytes = encoding == Encoding::Utf8 ? text.toUtf8() : MacRoman::encode(text);
    // Mac Roman lacks most characters, and its bytes can read back as UTF-8:
    // a text it cannot carry unchanged goes out as UTF-8, which reads back whole.
    if (encoding == Encoding::MacRoman && decode(bytes) != text)
        bytes = text.toUtf8();
    return RealFolder::writeFile(path, bytes, false, why);
}
