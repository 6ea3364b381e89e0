#include "platform/DocumentText.h"

#include "platform/MacRoman.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

bool DocumentText::isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

QString DocumentText::decode(const QByteArray &bytes)
{
    if (!isValidUtf8(bytes))
        return MacRoman::decode(bytes);
    // A leading byte order mark is kept: the text is what the file holds.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

std::optional<QString> DocumentText::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decode(file.readAll());
}

bool DocumentText::write(const QString &path, const QString &text, Encoding encoding)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes = encoding == Encoding::Utf8 ? text.toUtf8() : MacRoman::encode(text);
    // Mac Roman lacks most characters, and its bytes can read back as UTF-8:
    // a text it cannot carry unchanged goes out as UTF-8, which reads back whole.
    if (encoding == Encoding::MacRoman && decode(bytes) != text)
        bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
