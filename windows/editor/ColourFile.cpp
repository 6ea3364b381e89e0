/*
 * Loads and saves colour files as plain text and turns that text into a colour. read() and write()
 * leave the text uninterpreted; colourOf() makes sense of it through parseNumber(). UserFiles
 * picks the path for each direction, so a file may be read from one place and saved to another.
 */
#include "windows/editor/ColourFile.h"

#include "app/UserFiles.h"
#include "platform/DocumentText.h"

#include <QFileInfo>

// Stops at the first character that is no digit of the base, so "12ab" gives 12 and "&hFCFD95"
// gives 16579989.
qint64 ColourFile::parseNumber(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i + 1 < n && text[i] == QLatin1Char('&') && text[i + 1].toLower() == QLatin1Char('h')) {
        base = 16;
        i += 2;
    }
    qint64 value = 0;
    for (; i < n; ++i) {
        const int digit = text[i].isDigit() && text[i].unicode() < 128
                              ? text[i].unicode() - '0'
                              : (base == 16 && QStringLiteral("abcdef").contains(text[i].toLower())
                                      ? 10 + text[i].toLower().unicode() - 'a'
                                      : -1);
        if (digit < 0)
            break;
        // Past 2^40 no further digit changes the low 24 bits that make the colour.
        value = (value * base + digit) & ((qint64(1) << 40) - 1);
    }
    return negative ? -value : value;
}

QColor ColourFile::colourOf(const QString &text)
{
    // The mask also settles negative and oversized numbers: -1 becomes white, 16777216 black.
    return QColor::fromRgb(QRgb(parseNumber(text) & 0xFFFFFF));
}

std::optional<QString> ColourFile::read(const QString &fileName)
{
    const QString path = UserFiles::readPath(fileName);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return DocumentText::read(path);
}

bool ColourFile::write(const QString &fileName, const QString &text, QString *why)
{
    QString reason;
    const QString path = UserFiles::writePath(fileName, &reason);
    if (!path.isEmpty() && DocumentText::write(path, text, DocumentText::Encoding::Utf8, &reason))
        return true;
    // With no writable path there is still a name to report, the one userPath gives.
    if (why)
        *why = (path.isEmpty() ? UserFiles::userPath(fileName) : path) + QStringLiteral(": ") + reason;
    return false;
}
