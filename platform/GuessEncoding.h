#pragma once

#include <QByteArray>

// What a document's bytes look like when nothing declares their encoding.
enum class GuessedEncoding {
    Ucs4, // UTF-32, by its byte-order mark
    Utf16, // by its byte-order mark, or by the zero bytes of mostly-ASCII text
    Utf8, // a UTF-8 byte-order mark, or bytes that are well-formed UTF-8
    Ascii, // no byte above 0x7F (an empty text too)
    SystemDefault, // none of these: the system's 8-bit encoding
};

// Guesses from byte-order marks first, then from the bytes themselves.
// `byteOrderSwapped` is written only for Utf16 and Ucs4: true when the text's
// byte order is the opposite of this machine's; otherwise it keeps its value.
GuessedEncoding GuessEncoding(const QByteArray &bytes, bool &byteOrderSwapped);
