/*
 * Compiles a small table into a temporary folder and publishes a second folder, laid out like the
 * firmware's, through ORVANE_ACPI_TABLES. The destructor clears the variable, so a value set
 * before the fixture does not come back.
 */
#include "support/AcpiFixture.h"

#include "support/Iasl.h"

#include <QDir>
#include <QFile>

namespace orvane::test {

const QByteArray AcpiFixture::kAsl = "DefinitionBlock (\"\", \"DSDT\", 2, \"LUMRNT\", \"FIXTURE\", 0x1)\n"
                                     "{\n    Name (AAAA, One)\n}\n";

AcpiFixture::AcpiFixture()
{
    const QString compiled = compileAsl(dir.path(), QStringLiteral("fixture"), kAsl);
    // When the compile fails, `compiled` is empty, the open fails and `aml` stays empty.
    QFile file(compiled);
    if (file.open(QIODevice::ReadOnly))
        aml = file.readAll();
    QDir(dir.path()).mkdir(QStringLiteral("tables"));
    QFile::copy(compiled, tables() + QStringLiteral("/DSDT"));
    qputenv("ORVANE_ACPI_TABLES", tables().toLocal8Bit());
}

AcpiFixture::~AcpiFixture()
{
    qunsetenv("ORVANE_ACPI_TABLES");
}

QString AcpiFixture::tables() const
{
    return dir.filePath(QStringLiteral("tables"));
}

QString AcpiFixture::amlPath() const
{
    return dir.filePath(QStringLiteral("fixture.aml"));
}

// The compiled file and `aml` stay as they were.
void AcpiFixture::removeTables()
{
    QDir(dir.path()).mkdir(QStringLiteral("none"));
    qputenv("ORVANE_ACPI_TABLES", dir.filePath(QStringLiteral("none")).toLocal8Bit());
}

} // namespace orvane::test
