#pragma once

#include "platform/acpi/AcpiTableLayout.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reads one firmware table from an open file: the length its header states
// and not a byte past it, so a file of any size costs at most the limit. A
// file that does not start with a header (AcpiTableLayout) is no table.
class AcpiTableReader
{
public:
    // The most a table read here may hold: 16 MiB.
    static constexpr size_t kLimit = AcpiTableLayout::kMaxSize;

    enum class Outcome {
        Read,
        NotATable, // no header: fewer than 8 bytes, no signature, or a length below the header's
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
    // Reads from `fd` until `bytes` holds `wanted` bytes or the file ends; 0
    // or the errno of a failed read.
    static int fill(int fd, std::string &bytes, size_t wanted);
    // One sentence on why the file `name` was not taken, for a result that is not Read.
    static std::string why(const std::string &name, const Result &result);
};
