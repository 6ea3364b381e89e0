#pragma once

#include <QString>

// How the numeric fields (line number, decimal input) read their text, which
// only pasting can make other than digits.
class NumericField
{
public:
    // An optional sign and the leading decimal digits, anything after them
    // ignored; 0 when there are none, the nearest limit when the number does
    // not fit in 64 bits.
    static qint64 value(const QString &text);
};
