#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The running machine's ACPI tables as the kernel shows them: the regular files
// of /sys/firmware/acpi/tables (readable by root alone), or of the folder that
// ORVANE_ACPI_TABLES names. A table is read without following a link, up to the
// length its header states and never past AcpiTableFile::kMaxSize, and counts
// only when it is whole: the privileged helper's table verb reads by the same
// rules, so a table is the same bytes whichever of the two read it.
class FirmwareTables
{
public:
    static QString folder();

    struct Names {
        QStringList names; // sorted
        int error = 0; // errno when the folder could not be listed
    };
    static Names names();

    struct Table {
        std::optional<QByteArray> bytes;
        int error = 0; // errno, or EINVAL for a file that is no whole table
        QString why; // "<path>: <reason>", for the user
        // Only administrator rights can read it.
        bool wantsRights() const;
    };
    static Table read(const QString &name);

    // The arguments of the privileged helper's verbs "tables" and "table <name>":
    // the folder is named only when it is not the firmware's own, which only a
    // helper started without pkexec accepts (the tests).
    static QStringList helperList();
    static QStringList helperRead(const QString &name);
    // Whether `output`, all that a "table" run printed, is one whole table.
    static bool isWholeTable(const QByteArray &output);
};
