#pragma once

#include <QString>

// The hex converter of the tool panels.
class HexConverter
{
public:
    // The low 32 bits of the decimal number the text holds, read without sign,
    // in upper-case hexadecimal without prefix or leading zeros ("0" for zero).
    // The number is read as the numeric fields read theirs.
    static QString Calculate(const QString &decimal);
};
