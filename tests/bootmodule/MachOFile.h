#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A 32-bit little-endian Mach-O file read whole, for what the LLVM tools do not
// print: section bytes, load command offsets, the flags of lazy binds. Reads
// past the end give zeros, so a damaged file fails the checks instead of the run.
class MachOFile
{
public:
    static constexpr uint32_t kSegment = 0x1;
    static constexpr uint32_t kSymtab = 0x2;
    static constexpr uint32_t kLoadDylib = 0xc;
    static constexpr uint32_t kLoadWeakDylib = 0x80000018;
    static constexpr uint32_t kDyldInfoOnly = 0x80000022;

    struct LoadCommand {
        uint32_t cmd = 0;
        uint32_t offset = 0; // in the file
        uint32_t size = 0;
    };

    struct Section {
        uint32_t address = 0;
        uint32_t size = 0;
        uint32_t offset = 0; // in the file
    };

    // One bind of the lazy-bind opcodes.
    struct Bind {
        int64_t ordinal = 0;
        std::string symbol;
        bool weakImport = false;
    };

    explicit MachOFile(const std::string &path);

    const std::string &bytes() const { return data; }
    uint32_t word(uint32_t offset) const;
    std::string bytesAt(uint32_t offset, uint32_t length) const;

    std::vector<LoadCommand> loadCommands() const;
    std::optional<LoadCommand> command(uint32_t cmd) const;
    std::optional<Section> section(const std::string &segment, const std::string &name) const;
    std::vector<Bind> lazyBinds() const;

private:
    std::string data;
};
