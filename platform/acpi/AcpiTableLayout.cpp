/*
 * Checks that a block of bytes is a run of whole ACPI tables by hopping from header to header with
 * the length each one states. statedLength() judges one header and fault() words the first problem
 * it meets.
 */
#include "platform/acpi/AcpiTableLayout.h"

namespace {

constexpr size_t kLengthEnd = 8;

bool isSignatureCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string number(size_t n)
{
    return std::to_string(n);
}

} // namespace

std::optional<uint32_t> AcpiTableLayout::statedLength(std::string_view head)
{
    if (head.size() < kLengthEnd)
        return std::nullopt;
    for (size_t i = 0; i < 4; ++i) {
        if (!isSignatureCharacter(head[i]))
            return std::nullopt;
    }
    uint32_t length = 0;
    // Starts at the highest byte, so 24 00 00 00 (hex) gives 36. The cast keeps bytes above 127
    // from turning negative.
    for (size_t i = 7; i >= 4; --i)
        length = (length << 8) | static_cast<unsigned char>(head[i]);
    if (length < kHeaderSize)
        return std::nullopt;
    return length;
}

std::string AcpiTableLayout::fault(std::string_view bytes)
{
    if (bytes.empty())
        return "is empty";
    if (!statedLength(bytes.substr(0, kLengthEnd))) {
        return "is not an ACPI table ("
               + (bytes.size() > kMaxSize ? std::string("more than 16 MiB") : number(bytes.size()) + " bytes") + ")";
    }
    if (bytes.size() > kMaxSize)
        return "holds more than 16 MiB, more than any table";
    for (size_t at = 0, count = 1; at < bytes.size(); ++count) {
        const std::optional<uint32_t> length = statedLength(bytes.substr(at, kLengthEnd));
        if (!length)
            return "holds " + number(bytes.size() - at) + " bytes past its last whole table";
        // Comparing with what is left avoids a sum that could overflow. In 100 bytes, a first
        // table of 60 leaves 40; a second stating 50 is cut short.
        const size_t there = bytes.size() - at;
        if (*length > there) {
            if (count == 1)
                return "is cut short: its header states " + number(*length) + " bytes, it holds " + number(there);
            return "is cut short: its table " + number(count) + ", at byte " + number(at) + ", states "
                   + number(*length) + " bytes, " + number(there) + " are left";
        }
        // A stated length is at least 36, so the loop moves on and ends.
        at += *length;
    }
    return {};
}
