#pragma once

#include <QByteArray>
#include <QString>

// The Mac OS Roman character set (with the euro sign at 0xDB), which Qt 6 no
// longer ships. Every byte decodes to one character; a character with no
// Mac Roman byte encodes as '?'.
class MacRoman
{
public:
    static QString decode(const QByteArray &bytes);
    static QByteArray encode(const QString &text);
};
