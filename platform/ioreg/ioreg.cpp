// Prints the ACPI tables entry of the machine's device registry in the
// registry's text form ("-lw0"): one line `"NAME" = <hex bytes>` per readable
// table, the DSDT first. Tables come from /sys/firmware/acpi/tables, or from the
// folder named by ORVANE_ACPI_TABLES. Without a readable DSDT it prints no DSDT
// line, says why on standard error and exits with status 1.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readTable(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += digits[byte >> 4];
        out += digits[byte & 0x0f];
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option.empty() || option.front() != '-') {
            std::cerr << "usage: ioreg [-l] [-w0]\n";
            return 2;
        }
    }

    const char *override = std::getenv("ORVANE_ACPI_TABLES");
    const fs::path folder = override && *override ? fs::path(override) : fs::path("/sys/firmware/acpi/tables");

    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        return (a == "DSDT") != (b == "DSDT") ? a == "DSDT" : a < b;
    });

    std::cout << "+-o Root  <class IORegistryEntry, id 0x100000100>\n"
              << "  +-o ACPI  <class IOACPIPlatformExpert, id 0x100000110>\n"
              << "    | {\n";
    bool haveDsdt = false;
    for (const std::string &name : names) {
        const std::optional<std::string> bytes = readTable(folder / name);
        if (!bytes)
            continue;
        haveDsdt = haveDsdt || name == "DSDT";
        std::cout << "    |   \"" << name << "\" = <" << hex(*bytes) << ">\n";
    }
    std::cout << "    | }\n";

    if (!haveDsdt) {
        std::cerr << "ioreg: no readable DSDT in " << folder.string()
                  << (fs::exists(folder / "DSDT", error) ? " (reading it needs root)" : "") << "\n";
        return 1;
    }
    return 0;
}
