/*
 * Normalizes line ends on a copy, leaving the caller's string unchanged.
 */
#include "app/DisplayText.h"

namespace DisplayText {

QString fromCarriageReturns(const QString &text)
{
    QString result = text;
    // Pairs go first; otherwise "a\r\nb" would end with two line feeds.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

} // namespace DisplayText
