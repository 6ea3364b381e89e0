/*
 * Loads a Mach-O file into memory and decodes parts of it on request, without keeping any parsed
 * state. Numbers are read through word(), which gives zeros past the end; loadCommands() walks the
 * commands with it, and the section and lazy-bind lookups start from that walk.
 */
#include "MachOFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// The 32-bit header is seven words long; the load commands follow directly.
constexpr uint32_t kHeaderSize = 28;

// Name fields are padded with zeros, but a name that fills all 16 bytes has none; find then
// returns npos and the whole field is kept.
std::string fixedName(const std::string &bytes)
{
    return bytes.substr(0, bytes.find('\0'));
}

// Seven bits a byte, lowest first, the high bit meaning that more follow: 0x80 0x08 gives 8 << 7 =
// 1024. Bits beyond 64 are dropped, but their bytes are still consumed, so the caller stays in
// step.
uint64_t readUleb(const std::string &bytes, size_t &at, size_t end)
{
    uint64_t value = 0;
    for (unsigned shift = 0; at < end; shift += 7) {
        const auto byte = uint8_t(bytes[at++]);
        if (shift < 64)
            value |= uint64_t(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            break;
    }
    return value;
}

} // namespace

MachOFile::MachOFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t MachOFile::word(uint32_t offset) const
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < 4; ++i)
        if (size_t(offset) + i < data.size())
            value |= uint32_t(uint8_t(data[offset + i])) << (8 * i);
    return value;
}

std::string MachOFile::bytesAt(uint32_t offset, uint32_t length) const
{
    std::string bytes = offset < data.size() ? data.substr(offset, length) : std::string();
    bytes.resize(length, '\0');
    return bytes;
}

std::vector<MachOFile::LoadCommand> MachOFile::loadCommands() const
{
    std::vector<LoadCommand> commands;
    uint32_t offset = kHeaderSize;
    const uint32_t count = word(16);
    for (uint32_t i = 0; i < count && offset + 8 <= data.size(); ++i) {
        const LoadCommand command {word(offset), offset, word(offset + 4)};
        // A command holds at least its type and size, 8 bytes; a size of 0 would read the same
        // command again and again.
        if (command.size < 8)
            break;
        commands.push_back(command);
        offset += command.size;
    }
    return commands;
}

std::optional<MachOFile::LoadCommand> MachOFile::command(uint32_t cmd) const
{
    for (const LoadCommand &command : loadCommands())
        if (command.cmd == cmd)
            return command;
    return std::nullopt;
}

std::optional<MachOFile::Section> MachOFile::section(const std::string &segment, const std::string &name) const
{
    constexpr uint32_t kSegmentSize = 56, kSectionSize = 68;
    for (const LoadCommand &command : loadCommands()) {
        if (command.cmd != kSegment)
            continue;
        const uint32_t sections = word(command.offset + 48);
        for (uint32_t i = 0; i < sections; ++i) {
            const uint32_t at = command.offset + kSegmentSize + i * kSectionSize;
            // The segment is compared with the name stored in the section itself, not in the
            // command, since object files put all sections into one unnamed segment.
            if (fixedName(bytesAt(at, 16)) == name && fixedName(bytesAt(at + 16, 16)) == segment)
                return Section {word(at + 32), word(at + 36), word(at + 40)};
        }
    }
    return std::nullopt;
}

std::vector<MachOFile::Bind> MachOFile::lazyBinds() const
{
    std::vector<Bind> binds;
    const std::optional<LoadCommand> info = command(kDyldInfoOnly);
    if (!info)
        return binds;
    size_t at = word(info->offset + 32);
    const size_t end = std::min<size_t>(at + word(info->offset + 36), data.size());
    // Carried from bind to bind: an opcode changes one field and the others keep their values.
    Bind current;
    while (at < end) {
        const auto byte = uint8_t(data[at++]);
        const unsigned immediate = byte & 0x0f;
        switch (byte & 0xf0) {
        case 0x10: // ordinal
            current.ordinal = immediate;
            break;
        case 0x20:
            current.ordinal = int64_t(readUleb(data, at, end));
            break;
        case 0x30: // special ordinal: zero or negative
            // The immediate is the low half of a negative byte: 0xe becomes 0xfe, which is -2.
            current.ordinal = immediate ? int8_t(0xf0 | immediate) : 0;
            break;
        case 0x40: { // symbol, its flags in the immediate
            current.weakImport = immediate & 0x1;
            // Without a closing zero inside the table, the name stops at the table's end and the
            // loop finishes.
            const size_t nul = data.find('\0', at);
            current.symbol = data.substr(at, std::min(nul, end) - at);
            at = std::min(nul, end) + 1;
            break;
        }
        case 0x60: // addend
        case 0x70: // segment and offset
        case 0x80: // add address
        case 0xa0: // bind, add address
            // The operand is unused but must be skipped, or its bytes would be taken for opcodes.
            readUleb(data, at, end);
            break;
        case 0xc0: // bind times, skipping
            readUleb(data, at, end);
            readUleb(data, at, end);
            break;
        // Zero lands here too: among lazy binds it closes one entry, not the table, so reading
        // goes on.
        default:
            break;
        }
        if ((byte & 0xf0) >= 0x90 && (byte & 0xf0) <= 0xc0)
            binds.push_back(current);
    }
    return binds;
}
