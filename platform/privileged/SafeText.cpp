/*
 * Turns text from the caller, and errno values, into words fit for a one-line message. Text is
 * escaped first and measured afterwards, so the length limit applies to what the reader sees; only
 * then is the middle cut out, at character starts. Causes of failure take a separate path: fixed
 * words for common errno values, the C library's wording for the rest.
 */
#include "platform/privileged/SafeText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The escaped form of `text`, whole.
std::string escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed: without the cast, UTF-8 bytes from 0x80 up would compare below
        // 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            // Room for four characters and the closing NUL: byte 0x1b becomes \x1b.
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

// Moves `at` back to the start of a UTF-8 character, so a cut splits none.
size_t characterStart(std::string_view text, size_t at)
{
    // Continuation bytes have the form 10xxxxxx: a cut at the a9 of c3 a9 moves back to c3.
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80)
        --at;
    return at;
}

} // namespace

std::string SafeText::shown(std::string_view text)
{
    std::string out = escaped(text);
    if (out.size() <= kLongest)
        return out;
    // With kLongest at 160, half is 78: 200 bytes of ASCII keep bytes 0 to 77 and 122 to 199, 159
    // with the dots.
    const size_t half = (kLongest - 3) / 2;
    const size_t headEnd = characterStart(out, half);
    const size_t tailStart = characterStart(out, out.size() - half);
    return out.substr(0, headEnd) + "..." + out.substr(tailStart);
}

std::string SafeText::cause(int error)
{
    switch (error) {
    case ENOENT:
        return "it does not exist";
    case EACCES:
    case EPERM:
        return "permission denied";
    case ELOOP:
        return "it is a link";
    case ENOTDIR:
        return "it is not a folder";
    case EISDIR:
        return "it is a folder";
    case EINVAL:
        return "it is not a regular file";
    case EFBIG:
        return "the file is too large";
    case EXDEV:
        return "it lies on another mount";
    case EMFILE:
    case ENFILE:
        return "too many files are open";
    default: {
        std::string words = std::strerror(error);
        // The words follow a colon, so "No space" becomes "no space"; a capital followed by
        // another capital, as in an acronym, stays.
        if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z' && (words.size() < 2 || words[1] > 'Z'))
            words[0] = static_cast<char>(words[0] - 'A' + 'a');
        return words;
    }
    }
}
