#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Compiled ACPI tables as the program and its privileged helper both judge
// them. A table starts with a four-character signature (capitals, digits or
// '_') and its whole length as a 32-bit little-endian number, which covers at
// least the 36-byte header. A file of tables holds whole tables back to back
// and nothing else, at most 16 MiB: one table, or the several a source of
// several definition blocks compiles to.
//
// No Qt: the privileged helper uses it too.
class AcpiTableLayout
{
public:
    static constexpr size_t kHeaderSize = 36;
    static constexpr size_t kMaxSize = size_t {16} << 20;

    // The length the header at the start of `head` states, when `head` starts
    // with a header: a signature, and a length of at least the header's.
    static std::optional<uint32_t> statedLength(std::string_view head);

    // Empty when `bytes` are whole tables back to back; otherwise what is wrong
    // with them, as words that follow the file's name ("is cut short: ...").
    static std::string fault(std::string_view bytes);
    static bool holdsWholeTables(std::string_view bytes) { return fault(bytes).empty(); }
};
