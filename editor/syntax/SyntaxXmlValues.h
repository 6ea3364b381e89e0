#pragma once

#include <QRgb>
#include <QString>

// Value texts of syntax-definition files.
namespace SyntaxXmlValues {

// Hexadecimal RRGGBB digits; one leading '#' is skipped, so colours as the
// writer writes them read back unchanged. No digits give 0 (black).
QRgb parseColor(const QString &text);
// "#" and upper-case hex without leading zeros: #FF0000, #FF, #0.
QString colorText(QRgb color);
// The decimal number at the start of the text; 0 when there is none.
double parseNumber(const QString &text);
// Style flags: applied only when the text is not empty; true for "true" in any case.
bool applyFlag(const QString &text, bool current);

} // namespace SyntaxXmlValues
