/*
 * Formats the low 32 bits of the parsed number: "255" gives "FF", "-1" gives "FFFFFFFF".
 */
#include "windows/editor/HexConverter.h"

#include "windows/editor/NumericField.h"

QString HexConverter::Calculate(const QString &decimal)
{
    const auto low = quint32(quint64(NumericField::value(decimal)));
    return QString::number(low, 16).toUpper();
}
