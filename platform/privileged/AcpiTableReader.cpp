#include "platform/privileged/AcpiTableReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr size_t kLengthEnd = 8;

// Reads until `bytes` holds `wanted` bytes or the file ends; an errno on failure.
int fill(int fd, std::string &bytes, size_t wanted)
{
    char block[65536];
    while (bytes.size() < wanted) {
        const ssize_t n = ::read(fd, block, std::min(sizeof block, wanted - bytes.size()));
        if (n > 0)
            bytes.append(block, static_cast<size_t>(n));
        else if (n == 0)
            return 0;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

} // namespace

AcpiTableReader::Result AcpiTableReader::read(int fd, size_t limit)
{
    Result result;
    if ((result.error = fill(fd, result.bytes, kLengthEnd)) != 0)
        return result;
    if (result.bytes.size() < kLengthEnd) {
        result.outcome = Outcome::NotATable;
        return result;
    }
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(result.bytes[i])); };
    result.stated = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
    if (result.stated < kHeaderSize) {
        result.outcome = Outcome::NotATable;
        return result;
    }
    if (result.stated > limit) {
        result.outcome = Outcome::TooLarge;
        return result;
    }
    if ((result.error = fill(fd, result.bytes, result.stated)) != 0)
        return result;
    if (result.bytes.size() < result.stated) {
        result.outcome = Outcome::CutShort;
        result.held = result.bytes.size();
        result.bytes.clear();
        return result;
    }
    result.outcome = Outcome::Read;
    return result;
}

std::string AcpiTableReader::why(const std::string &what, const Result &result)
{
    switch (result.outcome) {
    case Outcome::Read:
        break;
    case Outcome::NotATable:
        return "Stopped: " + what + " is not an ACPI table.";
    case Outcome::TooLarge:
        return "Stopped: " + what + " states " + std::to_string(result.stated)
               + " bytes; a table may hold at most 16 MiB.";
    case Outcome::CutShort:
        return "Stopped: " + what + " is cut short: its header states " + std::to_string(result.stated)
               + " bytes, it holds " + std::to_string(result.held) + ".";
    case Outcome::Failed:
        return "Reading " + what + " failed: " + std::strerror(result.error) + ".";
    }
    return {};
}
