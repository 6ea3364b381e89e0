/*
 * Copies the ACPI tables into the working folder and remembers whether some still need
 * administrator rights. copyReadable() stores what it can read and sets that state, isWaiting()
 * reports it, and copiedWithRights() settles it until forget().
 */
#include "app/TableDump.h"

#include "platform/FirmwareTables.h"
#include "platform/RealFolder.h"
#include "platform/WorkingFolder.h"

#include <cerrno>

namespace {

enum class Rights { NotNeeded, Waiting, Copied };
Rights rights = Rights::NotNeeded;

} // namespace

void TableDump::copyReadable()
{
    // Copies left by earlier versions were readable by all.
    RealFolder::open(WorkingFolder::file(QStringLiteral("Acpitables"))).makePrivate(true);
    const FirmwareTables::Names listing = FirmwareTables::names();
    // Only a permission error counts; a listing that failed for another reason asks for no rights.
    bool wantsRights = listing.error == EACCES || listing.error == EPERM;
    for (const QString &name : listing.names) {
        const FirmwareTables::Table table = FirmwareTables::read(name);
        if (table.bytes)
            store(name, *table.bytes);
        else
            wantsRights = wantsRights || table.wantsRights();
    }
    // Copied outlasts later calls, so the user is not asked again.
    if (rights != Rights::Copied)
        rights = wantsRights ? Rights::Waiting : Rights::NotNeeded;
}

bool TableDump::isWaiting()
{
    return rights == Rights::Waiting;
}

void TableDump::copiedWithRights()
{
    rights = Rights::Copied;
}

void TableDump::forget()
{
    rights = Rights::NotNeeded;
}

bool TableDump::store(const QString &name, const QByteArray &bytes)
{
    RealFolder w = RealFolder::open(WorkingFolder::path(), RealFolder::Make::Yes);
    if (!w)
        return false;
    const QString folderName = QStringLiteral("Acpitables");
    RealFolder tables = w.folder(folderName, RealFolder::Make::Yes);
    // Only a refused link is removed, and the folder is then tried once more; after another
    // failure nothing is deleted.
    if (!tables && tables.isLinkRefused() && w.remove(folderName))
        tables = w.folder(folderName, RealFolder::Make::Yes);
    // The folder is made private before the table's bytes go in.
    return tables && tables.makePrivate() && tables.write(name + QStringLiteral(".aml"), bytes);
}
