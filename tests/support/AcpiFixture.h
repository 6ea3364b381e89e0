#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace orvane::test {

// A small DSDT compiled from ASL at test time, laid out as the firmware shows its
// tables (a folder with a file "DSDT"), and pointed at by ORVANE_ACPI_TABLES for
// the fixture's lifetime, so the registry printer and dump.sh read it.
class AcpiFixture
{
public:
    static const QByteArray kAsl; // holds Name (AAAA, One)

    AcpiFixture();
    ~AcpiFixture();

    QString tables() const;
    QString amlPath() const; // the compiled table, as a document to open
    QByteArray aml; // its bytes

    // Points ORVANE_ACPI_TABLES at an empty folder instead: no table to read.
    void removeTables();

private:
    QTemporaryDir dir;
};

} // namespace orvane::test
