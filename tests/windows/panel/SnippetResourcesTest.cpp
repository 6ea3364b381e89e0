#include "app/FolderListing.h"
#include "platform/WorkingFolder.h"
#include "support/Iasl.h"
#include "support/IsolatedHome.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The usual surroundings of the snippets in a real DSDT: processors and an
// LPC bridge.
const QByteArray kHostHead = "DefinitionBlock (\"\", \"DSDT\", 2, \"LUMRNT\", \"SNIPPET\", 0x1)\n{\n"
                             "    Scope (\\_PR)\n    {\n"
                             "        Processor (P001, 0x01, 0x00000410, 0x06) {}\n"
                             "        Processor (P002, 0x02, 0x00000410, 0x06) {}\n    }\n"
                             "    Scope (\\_SB)\n    {\n        Device (PCI0)\n        {\n"
                             "            Name (_HID, EisaId (\"PNP0A03\"))\n"
                             "            Device (LPCB)\n            {\n                Name (_ADR, 0x001F0000)\n"
                             "            }\n        }\n    }\n";

} // namespace

// Every fix and hack the bundle ships opens with its instructions as comments
// and compiles once pasted into a DSDT with the usual devices.
TEST(SnippetResources, FixesAndHacksCompileInAHostDsdt)
{
    orvane::test::IsolatedHome home; // the built bundle's resources
    for (const QString &folder : {QStringLiteral("Dsdt_fixes"), QStringLiteral("Dsdt_hacks")}) {
        const QString path = WorkingFolder::resource(folder);
        const QStringList names = FolderListing::names(path, QStringLiteral(".dsl"));
        EXPECT_GE(names.size(), 4) << folder.toStdString();
        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString());
            QFile file(path + QLatin1Char('/') + name);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray snippet = file.readAll();
            EXPECT_TRUE(snippet.startsWith("// ")) << "instructions first";
            EXPECT_GE(snippet.count("\n//"), 5) << "instructions";

            QTemporaryDir dir;
            const QString compiled
                = orvane::test::compileAsl(dir.path(), QStringLiteral("host"), kHostHead + snippet + "\n}\n");
            EXPECT_FALSE(compiled.isEmpty())
                << orvane::test::runIasl({QStringLiteral("host.dsl")}, dir.path()).output.toStdString();
        }
    }
}
