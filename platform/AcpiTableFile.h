#pragma once

#include <QByteArray>
#include <QString>

#include "platform/acpi/AcpiTableLayout.h"

#include <optional>

// Recognises a compiled ACPI table by its contents rather than its name: other
// tools write tables as dsdt.dat, DSDT.bin or with no extension at all. A table
// starts with a four-character signature (capitals, digits or '_') followed by
// its whole length as a 32-bit little-endian number (AcpiTableLayout).
class AcpiTableFile
{
public:
    // No firmware table is larger; nothing reads a table past this many bytes.
    static constexpr qint64 kMaxSize = AcpiTableLayout::kMaxSize;

    // Signature and length both fit: `head` holds at least the first 8 bytes of
    // something `size` bytes long.
    static bool isTable(const QByteArray &head, qint64 size);
    // Whole tables back to back and nothing else: one table, or the several a
    // source of several definition blocks compiles to, each as long as its
    // header says. A table cut short fails. The privileged helper installs a
    // file by the same rule (AcpiTableLayout).
    static bool holdsWholeTables(const QByteArray &bytes);
    // Empty for whole tables; otherwise what is wrong with them, as words that
    // follow the file's name ("is cut short: ...").
    static QString wholeTablesFault(const QByteArray &bytes);
    // The length the header at the start of `head` states, when `head` starts
    // with one: a signature, and a length that covers the 36-byte header.
    static std::optional<quint32> statedLength(const QByteArray &head);
};
