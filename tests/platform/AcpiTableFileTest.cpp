#include "platform/AcpiTableFile.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A table of `size` bytes whose header states `stated`.
QByteArray table(const char *signature, quint32 stated, qsizetype size)
{
    QByteArray bytes(size, '\0');
    bytes.replace(0, 4, signature);
    const quint32 little = qToLittleEndian(stated);
    bytes.replace(4, 4, reinterpret_cast<const char *>(&little), 4);
    return bytes;
}

} // namespace

// What a compile may count as its table: whole tables filling the file, one or
// several (a source of several definition blocks), and nothing cut short,
// trailing or unreadable as a header.
TEST(AcpiTableFile, WholeTablesAreThoseAsLongAsTheirHeadersSay)
{
    const struct {
        const char *what;
        QByteArray bytes;
        bool whole;
    } cases[] = {
        {"one table", table("DSDT", 36, 36), true},
        {"two tables back to back", table("DSDT", 42, 42) + table("SSDT", 43, 43), true},
        {"cut short", table("DSDT", 4096, 15), false},
        {"the second cut short", table("DSDT", 36, 36) + table("SSDT", 40, 20), false},
        {"bytes after the table", table("DSDT", 36, 36) + "junk", false},
        {"a few bytes after the table", table("DSDT", 36, 36) + QByteArray(2, '\0'), false},
        {"a header stating less than a header", table("DSDT", 4, 36), false},
        {"no signature", table("dsdt", 36, 36), false},
        {"nothing", QByteArray(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AcpiTableFile::holdsWholeTables(c.bytes), c.whole) << c.what;
}
