#include "platform/DocumentText.h"

#include "platform/FileFailure.h"
#include "platform/MacRoman.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>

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

std::optional<QString> DocumentText::read(const QString &path)
{
    if (std::optional<Contents> contents = readWithEncoding(path))
        return std::move(contents->text);
    return std::nullopt;
}

std::optional<DocumentText::Contents> DocumentText::readWithEncoding(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    const Encoding encoding = encodingOf(bytes);
    return Contents{decodeIn(bytes, encoding), encoding};
}

bool DocumentText::write(const QString &path, const QString &text, Encoding encoding, QString *why)
{
    QSaveFile file(path);
    auto failed = [&file, why](int errorNumber) {
        if (why)
            *why = FileFailure::reason(file, errorNumber);
        return false;
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failed(errno);
    QByteArray bytes = encoding == Encoding::Utf8 ? text.toUtf8() : MacRoman::encode(text);
    // Mac Roman lacks most characters, and its bytes can read back as UTF-8:
    // a text it cannot carry unchanged goes out as UTF-8, which reads back whole.
    if (encoding == Encoding::MacRoman && decode(bytes) != text)
        bytes = text.toUtf8();
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        const int errorNumber = errno;
        file.cancelWriting();
        return failed(errorNumber);
    }
    errno = 0;
    if (!file.commit())
        return failed(errno);
    return true;
}
