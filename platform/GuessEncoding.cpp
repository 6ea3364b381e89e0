/*
 * Guesses the encoding of undeclared bytes in steps, the first match deciding: byte-order marks,
 * then the lack of any byte above 0x7F, then where the zero bytes fall, and last a strict walk
 * over the bytes as UTF-8 sequences. The order matters, because some marks begin alike and the
 * later tests rely on what the earlier ones ruled out.
 */
#include "platform/GuessEncoding.h"

#include <QSysInfo>

namespace {

bool inRange(unsigned char b, unsigned char low, unsigned char high)
{
    return b >= low && b <= high;
}

// Lead bytes and the ranges of their continuation bytes. ED takes any two
// continuation bytes, as every lead from E1 to EF does.
bool isWellFormedUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char lead = p[i];
        int more = 0;
        unsigned char firstLow = 0x80;
        unsigned char firstHigh = 0xBF;
        if (lead <= 0x7F) {
            more = 0;
        } else if (inRange(lead, 0xC2, 0xDF)) {
            more = 1;
        } else if (lead == 0xE0) {
            more = 2;
            firstLow = 0xA0;
        } else if (inRange(lead, 0xE1, 0xEF)) {
            more = 2;
        } else if (lead == 0xF0) {
            more = 3;
            firstLow = 0x90;
        } else if (inRange(lead, 0xF1, 0xF3)) {
            more = 3;
        } else if (lead == 0xF4) {
            more = 3;
            firstHigh = 0x8F;
        } else {
            return false;
        }
        // The sequence must end inside the data, or the loop below would read past it: in 3 bytes,
        // a lead at index 1 that needs 2 more is refused, since 1 + 2 reaches 3.
        if (i + more >= n && more > 0)
            return false;
        for (int k = 1; k <= more; ++k) {
            const unsigned char low = k == 1 ? firstLow : 0x80;
            const unsigned char high = k == 1 ? firstHigh : 0xBF;
            if (!inRange(p[i + k], low, high))
                return false;
        }
        i += more + 1;
    }
    return true;
}

} // namespace

GuessedEncoding GuessEncoding(const QByteArray &bytes, bool &byteOrderSwapped)
{
    const bool bigEndian = QSysInfo::ByteOrder == QSysInfo::BigEndian;
    const qsizetype n = bytes.size();
    const auto at = [&](qsizetype i) { return i < n ? static_cast<unsigned char>(bytes[i]) : 0; };
    const unsigned char b0 = at(0), b1 = at(1), b2 = at(2), b3 = at(3);

    if (b0 == 0x00 && b1 == 0x00 && b2 == 0xFE && b3 == 0xFF) {
        byteOrderSwapped = !bigEndian;
        return GuessedEncoding::Ucs4;
    }
    // Tested before the UTF-16 mark FF FE, which begins the same way. The length check is needed
    // because at() gives 0 past the end, so a bare FF FE would otherwise match here.
    if (b0 == 0xFF && b1 == 0xFE && b2 == 0x00 && b3 == 0x00 && n >= 4) {
        byteOrderSwapped = bigEndian;
        return GuessedEncoding::Ucs4;
    }
    if (b0 == 0xFE && b1 == 0xFF) {
        byteOrderSwapped = !bigEndian;
        return GuessedEncoding::Utf16;
    }
    if (b0 == 0xFF && b1 == 0xFE) {
        byteOrderSwapped = bigEndian;
        return GuessedEncoding::Utf16;
    }
    if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF)
        return GuessedEncoding::Utf8;

    bool high = false;
    qsizetype zerosEven = 0, zerosOdd = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = at(i);
        high = high || b > 0x7F;
        if (b == 0)
            ++(i % 2 == 0 ? zerosEven : zerosOdd);
    }
    if (!high)
        return GuessedEncoding::Ascii;

    // Half of the last index. With 10 bytes it is 4, so all 5 positions of one parity must be
    // zero. Zeros at even positions mean the high byte comes first, as in 00 41, and zeros at odd
    // positions mean the low byte does.
    const qsizetype halfLast = (n - 1) / 2;
    if (zerosEven > 2 * zerosOdd && zerosEven > halfLast) {
        byteOrderSwapped = !bigEndian;
        return GuessedEncoding::Utf16;
    }
    if (zerosOdd > 2 * zerosEven && zerosOdd > halfLast) {
        byteOrderSwapped = bigEndian;
        return GuessedEncoding::Utf16;
    }
    return isWellFormedUtf8(bytes) ? GuessedEncoding::Utf8 : GuessedEncoding::SystemDefault;
}
