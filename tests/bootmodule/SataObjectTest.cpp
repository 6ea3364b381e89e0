// The module's files as built: the i386 Mach-O object the boot loader's
// packaging starts from, and the Linux shared object.
#include "Program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

const std::string kDescription = "This module help Sata devices to be recognized as internal\n";

std::string machoOutput(const std::vector<std::string> &arguments)
{
    ProgramResult result = runProgram(arguments);
    EXPECT_EQ(result.exitCode, 0) << arguments[0];
    return result.output;
}

// One symbol of `llvm-nm -m`: "000000a0 (__TEXT,__text) external start".
struct Symbol {
    std::string address;
    std::string kind;  // "(__TEXT,__text) external", "(undefined) weak external", ...
};

std::map<std::string, Symbol> machoSymbols()
{
    std::map<std::string, Symbol> symbols;
    std::istringstream lines(machoOutput({LLVM_NM, "-m", SATA_MACHO_OBJECT}));
    static const std::regex line(R"(^([0-9a-f]*)\s+(.*\S)\s+(\S+)$)");
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        if (std::regex_match(text, match, line))
            symbols[match[3]] = {match[1], match[2]};
    }
    return symbols;
}

// The raw bytes of one section, as the object file holds them.
std::string sectionBytes(const std::string &file, const std::string &section)
{
    char scratch[] = "/tmp/orvane-section-XXXXXX";
    const int fd = mkstemp(scratch);
    EXPECT_GE(fd, 0);
    close(fd);
    const std::string copy = std::string(scratch) + ".copy";
    ProgramResult result = runProgram({LLVM_OBJCOPY, "--dump-section", section + "=" + scratch, file, copy});
    EXPECT_EQ(result.exitCode, 0) << section << " of " << file;
    std::ifstream in(scratch, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(scratch);
    std::remove(copy.c_str());
    return bytes;
}

TEST(SataMachO, IsAnI386ObjectForMacOsX106)
{
    const std::string headers = machoOutput({LLVM_OBJDUMP, "--macho", "--private-headers", SATA_MACHO_OBJECT});
    EXPECT_TRUE(std::regex_search(headers, std::regex(R"(MH_MAGIC\s+I386\s+ALL\s+\S+\s+OBJECT)"))) << headers;
    EXPECT_TRUE(std::regex_search(headers, std::regex(R"(LC_VERSION_MIN_MACOSX\s+cmdsize\s+\d+\s+version 10\.6\b)")))
        << headers;
}

TEST(SataMachO, ExportsEntryHookDataAndStartAtTheEntry)
{
    const std::map<std::string, Symbol> symbols = machoSymbols();
    for (const char *name : {"_Sata_start", "_SATA_hook", "start"}) {
        ASSERT_TRUE(symbols.count(name)) << name;
        EXPECT_EQ(symbols.at(name).kind, "(__TEXT,__text) external") << name;
    }
    ASSERT_TRUE(symbols.count("_default_SATA_ID"));
    EXPECT_TRUE(std::regex_match(symbols.at("_default_SATA_ID").kind, std::regex(R"(\(__\w+,__\w+\) external)")));
    EXPECT_EQ(symbols.at("start").address, symbols.at("_Sata_start").address);
}

TEST(SataMachO, TakesEveryHostSymbolWeakly)
{
    std::vector<std::string> undefined;
    for (const auto &[name, symbol] : machoSymbols()) {
        if (symbol.kind.rfind("(undefined)", 0) == 0) {
            undefined.push_back(name);
            EXPECT_EQ(symbol.kind, "(undefined) weak external") << name;
        }
    }
    const std::vector<std::string> host = {"_devprop_add_device",    "_devprop_add_value", "_devprop_create_string",
                                           "_get_pci_dev_path",      "_register_hook_callback",
                                           "_string",                "_verbose"};
    EXPECT_EQ(undefined, host);
}

TEST(SataModuleFiles, CarryAuthorAndDescriptionWithoutTerminator)
{
    struct Case {
        const char *file, *author, *description;
    };
    const Case cases[] = {
        {SATA_MACHO_OBJECT, "__INFO,__author", "__INFO,__description"},
        {SATA_MODULE, ".info.author", ".info.description"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(sectionBytes(c.file, c.description), kDescription);
        EXPECT_EQ(sectionBytes(c.file, c.author), "Orvane project");
    }
}

}  // namespace
