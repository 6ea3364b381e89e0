#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The Mac OS Roman character set (with the euro sign at 0xDB), which Qt 6 no
// longer ships. Every byte decodes to one character; a character with no
// Mac Roman byte encodes as '?'.
class MacRoman
{
public:
    static QString decode(const QByteArray &bytes);
    // Decodes `bytes` into `out`, which has room for one character a byte;
    // returns the end of what it wrote.
    static QChar *decode(QByteArrayView bytes, QChar *out);
    static QByteArray encode(const QString &text);
};
