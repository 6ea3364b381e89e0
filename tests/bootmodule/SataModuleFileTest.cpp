// The module file as the boot loader takes it, read the way a reviewer reads
// it: one case per property of the file, through the LLVM tools and `file`
// where they show it, through the raw bytes where they do not (section
// contents, the flags of lazy binds).
#include "MachOFile.h"
#include "Program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string kDescription = "This module help Sata devices to be recognized as internal\n";
const std::set<std::string> kHostSymbols = {
    "_devprop_add_device",
    "_devprop_add_value",
    "_devprop_create_string",
    "_get_pci_dev_path",
    "_register_hook_callback",
    "_string",
    "_verbose",
    "dyld_stub_binder",
};
const std::set<std::string> kExports = {"_SATA_hook", "_Sata_start", "_default_SATA_ID", "start"};

std::string run(const std::vector<std::string> &arguments)
{
    const ProgramResult result = runProgram(arguments);
    EXPECT_EQ(result.exitCode, 0) << arguments[0] << ": " << result.errors;
    return result.output;
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    return all;
}

bool contains(const std::string &text, const std::string &pattern)
{
    return std::regex_search(text, std::regex(pattern));
}

// One symbol of `llvm-nm -m`: "00000f19 (__TEXT,__text) external start".
struct Symbol {
    std::string address;
    std::string kind; // "(__TEXT,__text) external", "(undefined) weak external", ...
    std::string from; // "(from Symbols)" for a two-level reference, else empty
};

// Everything the rows look at, read once.
struct ModuleFile {
    MachOFile raw {SATA_MACHO_MODULE};
    std::string fileType = run({"file", "-b", SATA_MACHO_MODULE});
    std::string headers = run({LLVM_OBJDUMP, "--macho", "--private-headers", SATA_MACHO_MODULE});
    std::string dylibId = run({LLVM_OBJDUMP, "--macho", "--dylib-id", "--no-leading-headers", SATA_MACHO_MODULE});
    std::string binds = run({LLVM_OBJDUMP, "--macho", "--bind", SATA_MACHO_MODULE});
    std::string rebases = run({LLVM_OBJDUMP, "--macho", "--rebase", SATA_MACHO_MODULE});
    std::string exports = run({LLVM_OBJDUMP, "--macho", "--exports-trie", SATA_MACHO_MODULE});
    std::map<std::string, Symbol> symbols;

    ModuleFile()
    {
        static const std::regex line(R"(^([0-9a-f]*)\s+(.*?)\s+(\S+)(\s+\(from \S+\))?$)");
        for (const std::string &text : lines(run({LLVM_NM, "-m", SATA_MACHO_MODULE}))) {
            std::smatch match;
            if (std::regex_match(text, match, line))
                symbols[match[3]] = {match[1], match[2], match[4].str().empty() ? "" : match[4].str().substr(1)};
        }
    }

    // The load commands of kind `cmd`, each as llvm-objdump prints it.
    std::vector<std::string> commands(const std::string &cmd) const
    {
        std::vector<std::string> found;
        const std::regex start(R"(^Load command \d+$)");
        std::string block;
        auto keep = [&] {
            if (std::regex_search(block, std::regex("\\bcmd " + cmd + "\n")))
                found.push_back(block);
            block.clear();
        };
        for (const std::string &line : lines(headers)) {
            if (std::regex_match(line, start))
                keep();
            block += line + "\n";
        }
        keep();
        return found;
    }

    // Rows of a table that llvm-objdump prints under a "segment ..." heading.
    static std::vector<std::vector<std::string>> table(const std::string &text)
    {
        std::vector<std::vector<std::string>> rows;
        bool inTable = false;
        for (const std::string &line : lines(text)) {
            if (line.rfind("segment", 0) == 0) {
                inTable = true;
                continue;
            }
            std::istringstream words(line);
            std::vector<std::string> row {std::istream_iterator<std::string>(words), {}};
            if (inTable && !row.empty())
                rows.push_back(row);
            else
                inTable = false;
        }
        return rows;
    }
};

const ModuleFile &module()
{
    static const ModuleFile file;
    return file;
}

void checkFormat(const ModuleFile &m)
{
    EXPECT_TRUE(contains(m.headers, R"(\n\s+MH_MAGIC\s+I386\s+ALL\s+0x00\s+DYLIB\s)")) << m.headers;
    EXPECT_EQ(m.fileType.substr(0, m.fileType.find(',')), "Mach-O i386 dynamically linked shared library");
}

void checkInstallName(const ModuleFile &m)
{
    EXPECT_EQ(m.dylibId, "Sata\n");
    const std::vector<std::string> ids = m.commands("LC_ID_DYLIB");
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_TRUE(contains(ids[0], R"(\n\s+name Sata \(offset \d+\)\n)")) << ids[0];
    EXPECT_TRUE(contains(ids[0], R"(\n\s+current version 1\.0\.0\n)")) << ids[0];
    EXPECT_TRUE(contains(ids[0], R"(\ncompatibility version 1\.0\.0\n)")) << ids[0];
}

void checkMinimumSystemVersion(const ModuleFile &m)
{
    const std::vector<std::string> versions = m.commands("LC_VERSION_MIN_MACOSX");
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_TRUE(contains(versions[0], R"(\n\s+version 10\.6\n)")) << versions[0];
    EXPECT_TRUE(m.commands("LC_BUILD_VERSION").empty());
}

// Code that runs wherever the boot loader puts it: nothing in __TEXT needs
// rebasing and no relocation is left for the loader; only data pointers move.
// The linker drops an absolute reference in code instead of rebasing it, so
// the object the module is linked from is read too: its code may refer to
// addresses only relative to itself (pc-relative, or a difference of two).
void checkPositionIndependentCode(const ModuleFile &m)
{
    const auto rebases = ModuleFile::table(m.rebases);
    EXPECT_FALSE(rebases.empty());
    for (const auto &row : rebases)
        EXPECT_EQ(row[0], "__DATA") << row[1] << " " << row[2];
    EXPECT_FALSE(contains(m.headers, R"(\n\s+nreloc [1-9])"));
    const std::vector<std::string> dysymtab = m.commands("LC_DYSYMTAB");
    ASSERT_EQ(dysymtab.size(), 1u);
    EXPECT_TRUE(contains(dysymtab[0], R"(\n\s+nextrel 0\n)")) << dysymtab[0];
    EXPECT_TRUE(contains(dysymtab[0], R"(\n\s+nlocrel 0\n)")) << dysymtab[0];
    for (const std::string &segment : m.commands("LC_SEGMENT")) {
        if (contains(segment, R"(\n\s+segname __TEXT\n)")) {
            EXPECT_TRUE(contains(segment, R"(\n\s+initprot r-x\n)")) << segment;
        }
    }

    bool inCode = false;
    int references = 0;
    static const std::regex reference(R"(^([0-9a-f]{8})\s+(True|False)\s+\S+\s+\S+\s+(\S+)\s.*)");
    for (const std::string &line : lines(run({LLVM_OBJDUMP, "--macho", "-r", SATA_MACHO_OBJECT}))) {
        if (line.rfind("Relocation information", 0) == 0)
            inCode = line.find("(__TEXT,__text)") != std::string::npos;
        std::smatch match;
        if (!inCode || !std::regex_match(line, match, reference))
            continue;
        ++references;
        const bool relative = match[2] == "True" || match[3] == "SECTDIF" || match[3] == "LOCSDIF";
        EXPECT_TRUE(relative) << line;
    }
    EXPECT_GT(references, 0);
}

void checkLibraries(const ModuleFile &m)
{
    const std::string anyLibrary = "LC_(LOAD|LOAD_WEAK|REEXPORT|LOAD_UPWARD|LAZY_LOAD)_DYLIB";
    ASSERT_EQ(m.commands(anyLibrary).size(), 1u);
    const std::vector<std::string> weak = m.commands("LC_LOAD_WEAK_DYLIB");
    ASSERT_EQ(weak.size(), 1u);
    EXPECT_TRUE(contains(weak[0], R"(\n\s+name Symbols \(offset \d+\)\n)")) << weak[0];
    EXPECT_TRUE(contains(weak[0], R"(\n\s+current version 0\.0\.0\n)")) << weak[0];
    EXPECT_TRUE(contains(weak[0], R"(\ncompatibility version 0\.0\.0\n)")) << weak[0];
    // Two-level: each reference names the library it is bound from.
    EXPECT_TRUE(contains(m.headers, R"(\n\s+MH_MAGIC\s.*\bTWOLEVEL\b)"));

    std::set<std::string> undefined;
    for (const auto &[name, symbol] : m.symbols) {
        if (symbol.kind.find("(undefined)") == std::string::npos)
            continue;
        undefined.insert(name);
        EXPECT_EQ(symbol.kind, "(undefined) weak external") << name;
        EXPECT_EQ(symbol.from, "(from Symbols)") << name;
    }
    EXPECT_EQ(undefined, kHostSymbols);

    // Every reference is bound at load, from Symbols, as a weak import: a
    // reference the binding tables miss would leave its pointer unset.
    std::set<std::string> bound;
    for (const auto &row : ModuleFile::table(m.binds)) {
        ASSERT_GE(row.size(), 8u);
        EXPECT_EQ(row[5], "Symbols") << row[6];
        EXPECT_EQ(row[7], "(weak_import)") << row[6];
        bound.insert(row[6]);
    }
    for (const MachOFile::Bind &bind : m.raw.lazyBinds()) {
        EXPECT_EQ(bind.ordinal, 1) << bind.symbol;
        EXPECT_TRUE(bind.weakImport) << bind.symbol;
        bound.insert(bind.symbol);
    }
    EXPECT_EQ(bound, kHostSymbols);
}

void checkExportedSymbols(const ModuleFile &m)
{
    std::map<std::string, std::string> exported;
    static const std::regex line(R"(^0x([0-9A-F]+)\s+(\S+)$)");
    for (const std::string &text : lines(m.exports)) {
        std::smatch match;
        if (std::regex_match(text, match, line))
            exported[match[2]] = match[1];
    }
    std::set<std::string> names;
    for (const auto &[name, address] : exported)
        names.insert(name);
    EXPECT_EQ(names, kExports) << m.exports;
    EXPECT_EQ(exported["start"], exported["_Sata_start"]);

    std::set<std::string> external;
    for (const auto &[name, symbol] : m.symbols)
        if (symbol.kind.find("(undefined)") == std::string::npos
            && symbol.kind.find("non-external") == std::string::npos)
            external.insert(name);
    EXPECT_EQ(external, kExports);
    for (const char *code : {"_SATA_hook", "_Sata_start", "start"})
        EXPECT_EQ(m.symbols.at(code).kind, "(__TEXT,__text) external") << code;

    // default_SATA_ID holds the little-endian 0x2681.
    ASSERT_EQ(m.symbols.at("_default_SATA_ID").kind, "(__TEXT,__const) external");
    const std::optional<MachOFile::Section> constants = m.raw.section("__TEXT", "__const");
    ASSERT_TRUE(constants);
    const uint32_t address = uint32_t(std::stoul(m.symbols.at("_default_SATA_ID").address, nullptr, 16));
    ASSERT_GE(address, constants->address);
    ASSERT_LE(address + 4, constants->address + constants->size);
    EXPECT_EQ(m.raw.bytesAt(constants->offset + (address - constants->address), 4), std::string("\x81\x26\0\0", 4));
}

std::string sectionText(const ModuleFile &m, const std::string &segment, const std::string &name)
{
    const std::optional<MachOFile::Section> section = m.raw.section(segment, name);
    EXPECT_TRUE(section) << segment << "," << name;
    return section ? m.raw.bytesAt(section->offset, section->size) : std::string();
}

void checkAuthor(const ModuleFile &m)
{
    EXPECT_EQ(sectionText(m, "__INFO", "__author"), "Orvane project");
}

void checkDescription(const ModuleFile &m)
{
    const std::string description = sectionText(m, "__INFO", "__description");
    EXPECT_EQ(description.size(), 59u);
    EXPECT_EQ(description, kDescription);
}

struct Row {
    const char *item;
    void (*check)(const ModuleFile &);
};

const Row kRows[] = {
    {"Format", checkFormat},
    {"InstallName", checkInstallName},
    {"MinimumSystemVersion", checkMinimumSystemVersion},
    {"Code", checkPositionIndependentCode},
    {"Libraries", checkLibraries},
    {"ExportedSymbols", checkExportedSymbols},
    {"InfoAuthor", checkAuthor},
    {"InfoDescription", checkDescription},
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.item;
}

class SataModuleFile : public ::testing::TestWithParam<Row>
{ };

TEST_P(SataModuleFile, Shows)
{
    GetParam().check(module());
}

INSTANTIATE_TEST_SUITE_P(Row, SataModuleFile, ::testing::ValuesIn(kRows),
    [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.item); });

// The raw bytes of one section of the Linux module.
std::string elfSection(const std::string &section)
{
    char scratch[] = "/tmp/orvane-section-XXXXXX";
    const int fd = mkstemp(scratch);
    EXPECT_GE(fd, 0);
    close(fd);
    const std::string copy = std::string(scratch) + ".copy";
    const ProgramResult result
        = runProgram({LLVM_OBJCOPY, "--dump-section", section + "=" + scratch, SATA_MODULE, copy});
    EXPECT_EQ(result.exitCode, 0) << section << ": " << result.errors;
    std::ifstream in(scratch, std::ios::binary);
    std::string bytes {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(scratch);
    std::remove(copy.c_str());
    return bytes;
}

TEST(SataLinuxModule, CarriesAuthorAndDescriptionWithoutTerminator)
{
    EXPECT_EQ(elfSection(".info.description"), kDescription);
    EXPECT_EQ(elfSection(".info.author"), "Orvane project");
}

} // namespace
