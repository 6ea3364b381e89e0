/*
 * Backs up, removes and replaces dsdt.aml in a folder opened beforehand, with dsdtbackup.aml as
 * the condition for giving up any bytes. Each verb reads what is there through readInstalled,
 * which tells a missing file from one that cannot be used, and failures leave as a Refusal. A
 * backup of the present table must exist before remove, or copy over an existing table, goes
 * ahead; copy into a folder without dsdt.aml needs none.
 */
#include "platform/privileged/Installation.h"

#include "platform/acpi/AcpiTableLayout.h"
#include "platform/privileged/Caller.h"
#include "platform/privileged/Refusal.h"
#include "platform/privileged/SafeText.h"

#include <cerrno>
#include <optional>

namespace {

const std::string kTable = "dsdt.aml";
const std::string kBackup = "dsdtbackup.aml";

// For messages only: the file calls take the bare name, relative to the open folder. A folder "/"
// gives "/dsdt.aml", not "//dsdt.aml".
std::string shownPath(const Places::Opened &target, const std::string &name)
{
    const std::string &folder = target.path;
    return SafeText::shown(folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name);
}

// Takes the errno a folder call returns, 0 for success, so that such a call can be wrapped
// directly; `what` starts the sentence, as in "Removing <path>".
void check(int error, const std::string &what)
{
    if (error != 0)
        refuse(what + " failed: " + SafeText::cause(error) + ".");
}

struct Installed {
    std::string bytes;
    // Handed on to the write of a backup or a replacement, which is how owner and mode carry over.
    struct stat status; // of the file read
};

// Refuses a file that could not be read, naming the cause.
[[noreturn]] void refuseUnread(const std::string &path, int error, const std::string &reader)
{
    // No case needs a break, because refuse throws. `reader` is empty for files in the target
    // folder; only the source of a copy names the user who could not read it.
    switch (error) {
    case ENOENT:
        refuse("Stopped: " + path + " does not exist.");
    case ELOOP:
        refuse("Stopped: " + path + " is a link.");
    case EINVAL:
        refuse("Stopped: " + path + " is not a regular file.");
    case EFBIG:
        refuse("Stopped: " + path + " holds more than 16 MiB; it is no table.");
    default:
        refuse("Stopped: " + path + " cannot be read" + (reader.empty() ? "" : " by " + reader) + ": "
               + SafeText::cause(error) + ".");
    }
}

// The regular file `name` of the target, read whole; nothing when there is
// none. Anything else there, or a file too large for a table, is refused.
std::optional<Installed> readInstalled(const Places::Opened &target, const std::string &name)
{
    int error = 0;
    Installed installed {};
    std::optional<std::string> bytes
        = target.folder.readFile(name, &error, AcpiTableLayout::kMaxSize, &installed.status);
    if (bytes) {
        installed.bytes = std::move(*bytes);
        return installed;
    }
    // Only a missing file counts as none. Were a link or an unreadable file taken for none too,
    // copy would go on as if the folder held no table.
    if (error == ENOENT)
        return std::nullopt;
    refuseUnread(shownPath(target, name), error, {});
}

Installed readTable(const Places::Opened &target)
{
    std::optional<Installed> table = readInstalled(target, kTable);
    if (!table)
        refuse("Stopped: " + shownPath(target, kTable) + " does not exist.");
    return std::move(*table);
}

// Compares every byte, not size or time. A missing backup is a plain false, while one that is
// there but cannot be read ends the verb with a refusal.
bool backupHolds(const Places::Opened &target, const Installed &table)
{
    const std::optional<Installed> backup = readInstalled(target, kBackup);
    return backup && backup->bytes == table.bytes;
}

// Moves dsdtbackup.aml to the first free dsdtbackup-N.aml. The search is
// bounded: a file system that calls every name taken must not hold it.
void keepEarlierBackup(const Places::Opened &target)
{
    if (!target.folder.entry(kBackup))
        return;
    // With dsdtbackup-1.aml and dsdtbackup-2.aml taken, the present backup becomes
    // dsdtbackup-3.aml. A gap in the numbers is filled first.
    for (int n = 1; n <= Installation::kBackupNumbers; ++n) {
        const std::string kept = "dsdtbackup-" + std::to_string(n) + ".aml";
        if (target.folder.entry(kept))
            continue;
        const int error = target.folder.rename(kBackup, target.folder, kept, true);
        // The name was taken between the look and the rename, so the next number is tried.
        if (error == EEXIST)
            continue;
        check(error, "Keeping " + shownPath(target, kBackup) + " as " + kept);
        return;
    }
    refuse("Stopped: " + shownPath(target, kBackup) + " is not backed up again: dsdtbackup-1.aml to dsdtbackup-"
           + std::to_string(Installation::kBackupNumbers) + ".aml are all taken.");
}

} // namespace

void Installation::backup(const Caller &, const Places::Opened &target, const std::vector<std::string> &)
{
    const Installed table = readTable(target);
    // Written whole before anything moves: a write that fails changes nothing.
    int error = 0;
    const std::string written = target.folder.writeTemporary(kBackup, table.bytes, 0644, &table.status, &error);
    check(error, "Writing " + shownPath(target, kBackup));
    try {
        keepEarlierBackup(target);
    } catch (const Refusal &) {
        // The earlier backup could not be moved and keeps its name; the new copy is dropped so
        // that no temporary file stays behind.
        target.folder.removeFile(written);
        throw;
    }
    // The name is free by now. If this step fails, the earlier backup is found under its number,
    // not as dsdtbackup.aml.
    check(target.folder.commitTemporary(written, kBackup, true), "Writing " + shownPath(target, kBackup));
}

void Installation::remove(const Caller &, const Places::Opened &target, const std::vector<std::string> &)
{
    // Read before the comparison, so a missing table is reported as such and not as a backup that
    // does not match.
    const Installed table = readTable(target);
    if (!backupHolds(target, table))
        refuse("Stopped: " + shownPath(target, kBackup) + " does not hold a copy of " + shownPath(target, kTable)
               + ", which stays.");
    check(target.folder.removeFile(kTable), "Removing " + shownPath(target, kTable));
}

void Installation::copy(const Caller &caller, const Places::Opened &target, const std::vector<std::string> &args)
{
    // args[0] and args[1] are the volume and the folder, which `target` already stands for.
    const std::string &source = args.at(2);
    const std::string shown = SafeText::shown(source);
    if (source.empty() || source.front() != '/')
        refuse("Stopped: " + shown + " is not a full path.");
    // Read with the caller's rights, not root's: otherwise a caller could have a file they may not
    // read copied to where they can.
    const Caller::Read read = caller.read(source, AcpiTableLayout::kMaxSize);
    if (read.error != 0)
        refuseUnread(shown, read.error, caller.name());
    // The source is judged before the target is looked at, so a bad table leaves the folder
    // untouched.
    if (const std::string fault = AcpiTableLayout::fault(read.bytes); !fault.empty())
        refuse("Stopped: " + shown + " " + fault + ".");
    const std::optional<Installed> installed = readInstalled(target, kTable);
    if (!installed) {
        // No table is lost here, so no backup is asked for, and the new file gets mode 0644.
        check(target.folder.writeFile(kTable, read.bytes, 0644, true), "Writing " + shownPath(target, kTable));
        return;
    }
    if (!backupHolds(target, *installed))
        refuse("Stopped: " + shownPath(target, kTable) + " is there already and " + shownPath(target, kBackup)
               + " does not hold a copy of it; it is not replaced.");
    // The status of the table being replaced goes along, so the new bytes take over its owner and
    // mode.
    check(target.folder.writeFile(kTable, read.bytes, 0644, false, &installed->status),
        "Writing " + shownPath(target, kTable));
}
