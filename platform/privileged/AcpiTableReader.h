#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads one ACPI table from an open file: the length its header states
// (bytes 4..7, little endian) and not a byte past it, so a file of any size
// costs at most the limit. The header itself is 36 bytes; a stated length
// below that is no table.
class AcpiTableReader
{
public:
    static constexpr size_t kHeaderSize = 36;
    // The most a table read here may hold: 16 MiB.
    static constexpr size_t kLimit = size_t {16} << 20;

    enum class Outcome {
        Read,
        NotATable, // fewer than 8 bytes, or a stated length below the header's
        TooLarge, // the stated length is above the limit
        CutShort, // the file ends before the stated length
        Failed, // a read failed; `error` holds its errno
    };

    struct Result {
        Outcome outcome = Outcome::Failed;
        std::string bytes; // the table, when read
        uint32_t stated = 0; // the header's length, once read
        size_t held = 0; // the bytes there were, when cut short
        int error = 0;
    };

    static Result read(int fd, size_t limit = kLimit);
    // One sentence on why `what` was not taken, for a result that is not Read.
    static std::string why(const std::string &what, const Result &result);
};
