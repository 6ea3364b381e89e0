/*
 * Reads a table in two steps over one descriptor: first the eight bytes that give its length,
 * then, once that length is within the limit, the remaining bytes onto the same string. A refusal
 * leaves through its own outcome, which why() turns into a sentence.
 */
#include "platform/privileged/AcpiTableReader.h"

#include "platform/privileged/SafeText.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

// The signature and the length, four bytes each.
constexpr size_t kLengthEnd = 8;

} // namespace

int AcpiTableReader::fill(int fd, std::string &bytes, size_t wanted)
{
    char block[65536];
    while (bytes.size() < wanted) {
        // Asks for no more than is still missing, so the descriptor never moves past `wanted`:
        // with 8 of 100 bytes held, 92 at most.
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

AcpiTableReader::Result AcpiTableReader::read(int fd, size_t limit)
{
    Result result;
    // The outcome is still Failed by default here, so a read error needs only its errno.
    if ((result.error = fill(fd, result.bytes, kLengthEnd)) != 0)
        return result;
    if (result.bytes.size() < kLengthEnd) {
        result.outcome = Outcome::NotATable;
        return result;
    }
    const std::optional<uint32_t> stated = AcpiTableLayout::statedLength(result.bytes);
    if (!stated) {
        result.outcome = Outcome::NotATable;
        return result;
    }
    result.stated = *stated;
    if (result.stated > limit) {
        result.outcome = Outcome::TooLarge;
        return result;
    }
    if ((result.error = fill(fd, result.bytes, result.stated)) != 0)
        return result;
    // fill() returns 0 at the end of the file too, so a short table shows only in the size, which
    // `held` keeps before the bytes are dropped.
    if (result.bytes.size() < result.stated) {
        result.outcome = Outcome::CutShort;
        result.held = result.bytes.size();
        result.bytes.clear();
        return result;
    }
    result.outcome = Outcome::Read;
    return result;
}

std::string AcpiTableReader::why(const std::string &name, const Result &result)
{
    const std::string what = SafeText::shown(name);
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
        return "Reading " + what + " failed: " + SafeText::cause(result.error) + ".";
    }
    return {};
}
