#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Recognises a compiled ACPI table by its contents rather than its name: other
// tools write tables as dsdt.dat, DSDT.bin or with no extension at all. A table
// starts with a four-character signature (capitals, digits or '_') followed by
// its whole length as a 32-bit little-endian number.
class AcpiTableFile
{
public:
    // No firmware table is larger; nothing reads a table past this many bytes.
    static constexpr qint64 kMaxSize = 16 * 1024 * 1024;

    // Signature and length both fit: `head` holds at least the first 8 bytes of
    // something `size` bytes long.
    static bool isTable(const QByteArray &head, qint64 size);
    // Whole tables back to back and nothing else: one table, or the several a
    // source of several definition blocks compiles to, each as long as its
    // header says. A table cut short fails.
    static bool holdsWholeTables(const QByteArray &bytes);
    // The length the header at the start of `head` states, when `head` starts
    // with one: a signature, and a length that covers the 8 bytes read.
    static std::optional<quint32> statedLength(const QByteArray &head);
};
