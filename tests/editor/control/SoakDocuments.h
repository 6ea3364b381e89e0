#pragma once

#include "support/Iasl.h"

#include <QByteArray>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

namespace orvane::test {

// A table of `devices` devices with fields, methods, strings and packages,
// compiled and disassembled once per run of the tests (about 30 lines a device).
inline const QString &disassemblyOfDevices(int devices)
{
    static QMap<int, QString> made;
    if (made.contains(devices))
        return made[devices];
    QByteArray asl = "DefinitionBlock (\"\", \"DSDT\", 2, \"ORVANE\", \"SOAK\", 0x00000001)\n{\n    Scope (\\_SB)\n    {\n";
    for (int i = 0; i < devices; ++i) {
        const QByteArray n = QByteArray::number(0x100 + i, 16).toUpper();
        asl += "        Device (D" + n + ")\n        {\n"
               "            Name (_HID, EisaId (\"PNP0C02\"))\n"
               "            Name (_UID, 0x" + n + ")\n"
               "            OperationRegion (R" + n + ", SystemMemory, 0xFED0" + n + "0, 0x100)\n"
               "            Field (R" + n + ", DWordAcc, NoLock, Preserve)\n            {\n"
               "                S" + n + ",   32,\n                E" + n + ",   1\n            }\n"
               "            Method (_STA, 0, NotSerialized)\n            {\n"
               "                If (LEqual (S" + n + ", 0xFFFFFFFF))\n                {\n"
               "                    Return (Zero)\n                }\n"
               "                Return (0x0F)\n            }\n"
               "            Method (_DSM, 4, Serialized)\n            {\n"
               "                Return (Package (0x02)\n                {\n"
               "                    \"name\",\n                    \"soak-" + n + "\"\n                })\n"
               "            }\n        }\n";
    }
    asl += "    }\n}\n";
    QTemporaryDir dir;
    QString text = orvane::test::disassembleAsl(dir.path(), asl);
    // The header names the hour of the disassembly: the same seed makes the same edits on any day.
    text.replace(QRegularExpression(QStringLiteral("Disassembly of [^\n]*")), QStringLiteral("Disassembly of a table"));
    made[devices] = text;
    return made[devices];
}

} // namespace orvane::test
