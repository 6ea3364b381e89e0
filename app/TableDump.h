#pragma once

#include <QByteArray>
#include <QString>

// The copy of the machine's ACPI tables into the working folder's Acpitables,
// each as NAME.aml, that the start-up makes for the main panel's table list.
// Nothing is written through a link: a link in place of Acpitables is replaced
// by a real folder, and each table goes to a temporary name that is renamed over
// NAME.aml. The start-up copies what the user can read; the tables that want
// administrator rights wait for the first request of the list, once per run.
// Some tables hold secrets (a product key): Acpitables and the copies in it
// are the user's alone (0700, 0600), as the kernel keeps the tables root's.
class TableDump
{
public:
    // Copies every table the program can read itself. Tables it may not read,
    // or a folder it may not list, leave the copy waiting, unless the helper has
    // copied them in this run already.
    static void copyReadable();
    // Whether tables wait for administrator rights to be copied.
    static bool isWaiting();
    // The helper has copied the tables: nothing waits for the rest of the run.
    static void copiedWithRights();
    // Forgets that, as a new run would (tests).
    static void forget();

    // Writes one table as Acpitables/NAME.aml; false when it cannot.
    static bool store(const QString &name, const QByteArray &bytes);
};
