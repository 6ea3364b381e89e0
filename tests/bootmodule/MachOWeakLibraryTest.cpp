// The step after the link that makes "Symbols" a weak library of the module:
// what it changes in the linker's output, and what it refuses.
#include "MachOFile.h"
#include "Program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives each test its own folder below /tmp and removes it with all its contents afterwards.
class MachOWeakLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, since mkdtemp puts the final name in place of the X characters.
        char pattern[] = "/tmp/orvane-weak-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
    }

    void TearDown() override { fs::remove_all(scratch); }

    std::string write(const std::string &name, const std::string &bytes)
    {
        const fs::path path = scratch / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed on.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    fs::path scratch;
};

TEST_F(MachOWeakLibrary, ChangesOnlyTheLibraryCommandAndTheImportFlags)
{
    const MachOFile linked(SATA_MACHO_LINKED);
    const MachOFile module(SATA_MACHO_MODULE);
    // With equal sizes, offsets found in the linker's output hold for the module as well, and the
    // loop below can index both.
    ASSERT_EQ(linked.bytes().size(), module.bytes().size());
    const auto library = linked.command(MachOFile::kLoadDylib);
    const auto symtab = linked.command(MachOFile::kSymtab);
    const auto info = linked.command(MachOFile::kDyldInfoOnly);
    ASSERT_TRUE(library && symtab && info);

    // The symbol table command holds the table's offset at 8 and its entry count at 12; each entry
    // takes 12 bytes.
    const uint32_t symbols = linked.word(symtab->offset + 8);
    const uint32_t symbolsEnd = symbols + 12 * linked.word(symtab->offset + 12);
    // The dyld info command stores its tables as pairs of offset and size, so the size stands 4
    // bytes after the offset field: 16 is the bind table, 32 the lazy one.
    auto inTable = [&](uint32_t at, uint32_t offsetField) {
        const uint32_t start = linked.word(info->offset + offsetField);
        return at >= start && at < start + linked.word(info->offset + offsetField + 4);
    };
    int commandBytes = 0, symbolFlags = 0, bindFlags = 0;
    for (uint32_t at = 0; at < linked.bytes().size(); ++at) {
        const auto before = uint8_t(linked.bytes()[at]);
        const auto after = uint8_t(module.bytes()[at]);
        if (before == after)
            continue;
        SCOPED_TRACE("byte " + std::to_string(at));
        // Only the command's type may change, not its size or the library name. From 0xc to
        // 0x80000018, the lowest and the highest of the four bytes differ.
        if (at >= library->offset && at < library->offset + 4) {
            ++commandBytes;
        } else if (at >= symbols && at < symbolsEnd && (at - symbols) % 12 == 7) {
            // The high byte of n_desc is the library ordinal: it stays.
            ADD_FAILURE() << "library ordinal changed";
        } else if (at >= symbols && at < symbolsEnd && (at - symbols) % 12 == 6) {
            // Byte 6 of an entry is the low byte of n_desc, as the file is little-endian.
            EXPECT_EQ(after, before | 0x40); // N_WEAK_REF
            // Two bytes back is n_type, at byte 4 of the entry. Masked with 0x0f, an undefined
            // symbol leaves 0 for its type and 1 for the external bit.
            EXPECT_EQ(linked.bytes()[at - 2] & 0x0f, 0x01) << "not an undefined external symbol";
            ++symbolFlags;
        } else if (inTable(at, 16) || inTable(at, 32)) {
            // The low half of this byte holds the flags, so a plain 0x40 becomes 0x41 and the name
            // after it stays untouched.
            EXPECT_EQ(before & 0xf0, 0x40); // the opcode naming a symbol
            EXPECT_EQ(after, before | 0x01); // BIND_SYMBOL_FLAGS_WEAK_IMPORT
            ++bindFlags;
        } else {
            ADD_FAILURE() << "changed outside the library command and the import flags";
        }
    }
    // The loop only counted changed bytes; this checks the value they make up.
    EXPECT_EQ(module.word(library->offset), MachOFile::kLoadWeakDylib);
    EXPECT_GT(commandBytes, 0);
    EXPECT_EQ(symbolFlags, 8); // seven host symbols and the lazy-binding routine
    EXPECT_EQ(bindFlags, 8);
}

TEST_F(MachOWeakLibrary, RefusesWhatItCannotWeakenAndWritesNothing)
{
    const MachOFile linked(SATA_MACHO_LINKED);
    const auto info = linked.command(MachOFile::kDyldInfoOnly);
    ASSERT_TRUE(info);
    std::string unknownOpcode = linked.bytes();
    // Field 16 is the bind table's offset, so this replaces the table's first opcode.
    unknownOpcode[linked.word(info->offset + 16)] = char(0xe0);
    std::string bindsPastTheEnd = linked.bytes();
    // The size field is at 20 and its third byte counts in units of 65536: 0x10 of them make
    // 1,048,576.
    bindsPastTheEnd[info->offset + 20 + 2] = char(0x10); // bind size grows by 1 MiB
    std::string flat = linked.bytes();
    // The header's flags start at byte 24, and the bit lies in their lowest byte.
    flat[24] = char(uint8_t(flat[24]) & ~0x80); // MH_TWOLEVEL off

    // The error is the part of the message expected after the input's path and a colon.
    struct Case {
        const char *name;
        std::string input;
        const char *library;
        const char *error;
    };
    // Most inputs are the linker's output with one thing spoiled, so that each reaches a different
    // check. The first 200 bytes, for instance, keep the whole 28-byte header but not all the
    // commands it announces.
    const Case cases[] = {
        {"not Mach-O", write("text", "DefinitionBlock (\"\", \"DSDT\", 2, \"\", \"\", 0) {}\n"), "Symbols",
            "not a 32-bit little-endian Mach-O file"},
        {"missing", (scratch / "absent").string(), "Symbols", "cannot be opened"},
        {"another library", SATA_MACHO_LINKED, "Other", "does not load Other"},
        {"the library itself", SYMBOLS_STUB, "Symbols", "does not load Symbols"},
        {"cut short", write("short", linked.bytes().substr(0, 200)), "Symbols",
            "load commands run past the end of the file"},
        {"unknown bind opcode", write("opcode", unknownOpcode), "Symbols", "unknown opcode 0xe0 in the bind table"},
        {"bind table past the end", write("past", bindsPastTheEnd), "Symbols", "bind table lies outside the file"},
        {"flat namespace", write("flat", flat), "Symbols", "binds in a flat namespace"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share this path, which works because none may leave a file there.
        const std::string output = (scratch / "out").string();
        const ProgramResult result = runProgram({MACHO_WEAK_LIBRARY, c.input, c.library, output});
        // Exactly 1, so that a crash or another failing status does not pass for a refusal.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.errors.find(c.input + ": " + c.error), std::string::npos) << result.errors;
        EXPECT_FALSE(fs::exists(output));
    }
}

} // namespace
