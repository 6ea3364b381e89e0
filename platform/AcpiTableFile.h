#pragma once

#include <QByteArray>
#include <QString>

// Recognises a compiled ACPI table by its contents rather than its name: other
// tools write tables as dsdt.dat, DSDT.bin or with no extension at all. A table
// starts with a four-character signature (capitals, digits or '_') followed by
// its whole length as a 32-bit little-endian number.
class AcpiTableFile
{
public:
    // Signature and length both fit: `head` holds at least the first 8 bytes of
    // something `size` bytes long.
    static bool isTable(const QByteArray &head, qint64 size);
    // Whole tables back to back and nothing else: one table, or the several a
    // source of several definition blocks compiles to, each as long as its
    // header says. A table cut short fails.
    static bool holdsWholeTables(const QByteArray &bytes);
};
