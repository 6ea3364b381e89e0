/*
 * Converts definition-file texts to colours, numbers and flags, and colours back to text;
 * unreadable input gives a default instead of an error.
 */
#include "SyntaxXmlValues.h"

#include <QRegularExpression>

namespace SyntaxXmlValues {

// Reading stops at the first character that is no hex digit: "#12G4" gives 0x12.
QRgb parseColor(const QString &text)
{
    QStringView s(text);
    s = s.trimmed();
    if (s.startsWith(u'#'))
        s = s.mid(1);
    quint64 value = 0;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        int d;
        if (u >= u'0' && u <= u'9')
            d = u - u'0';
        else if (u >= u'a' && u <= u'f')
            d = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            d = u - u'A' + 10;
        else
            break;
        value = (value << 4) | quint64(d);
        value &= 0xFFFFFFFFu;
    }
    // Only the last six digits count and alpha is 0: "80FF0000" gives 0xFF0000.
    return QRgb(value & 0xFFFFFF);
}

QString colorText(QRgb color)
{
    return QLatin1Char('#') + QString::number(color & 0xFFFFFF, 16).toUpper();
}

double parseNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

bool applyFlag(const QString &text, bool current)
{
    if (text.isEmpty())
        return current;
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace SyntaxXmlValues
