/*
 * Sorts its own copy of the tables and builds the text in memory; an empty list still gives the
 * header and closing brace.
 */
#include "platform/ioreg/IoRegistry.h"

#include <algorithm>

QByteArray IoRegistry::listing(QList<Table> tables)
{
    std::sort(tables.begin(), tables.end(), [](const Table &a, const Table &b) {
        const bool aDsdt = a.name == QStringLiteral("DSDT");
        // Two names of the same kind compare by name, so the ordering stays strict even with two
        // DSDTs.
        return aDsdt != (b.name == QStringLiteral("DSDT")) ? aDsdt : a.name < b.name;
    });
    QByteArray text = "+-o Root  <class IORegistryEntry, id 0x100000100>\n"
                      "  +-o ACPI  <class IOACPIPlatformExpert, id 0x100000110>\n"
                      "    | {\n";
    for (const Table &table : tables)
        text += "    |   \"" + table.name.toUtf8() + "\" = <" + table.bytes.toHex() + ">\n";
    return text + "    | }\n";
}
