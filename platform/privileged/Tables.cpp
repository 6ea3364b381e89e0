/*
 * Answers on standard output with a folder's regular files or with the bytes of one table. Both
 * verbs get a folder that is already open and gather the whole answer in memory before a shared
 * loop writes it, so a refusal while listing or reading leaves standard output empty. Failures
 * leave through refuse, which throws, so no step after one runs.
 */
#include "platform/privileged/Tables.h"

#include "platform/privileged/AcpiTableReader.h"
#include "platform/privileged/Refusal.h"
#include "platform/privileged/SafeText.h"

#include <cerrno>
#include <optional>
#include <unistd.h>

namespace {

void writeOut(const std::string &bytes)
{
    // A pipe may take fewer bytes than offered, so the next write starts after those taken. An
    // interrupted call is repeated; a write of 0 bytes sets no errno and is reported as EIO.
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            refuse("Writing the output failed: " + SafeText::cause(n < 0 ? errno : EIO) + ".");
        done += static_cast<size_t>(n);
    }
}

} // namespace

void Tables::list(const Caller &, const Places::Opened &folder, const std::vector<std::string> &)
{
    int error = 0;
    const std::vector<std::string> names = folder.folder.entries(&error);
    // Tells a folder that could not be read from an empty one, which prints nothing and succeeds.
    if (error != 0)
        refuse("Listing " + SafeText::shown(folder.path) + " failed: " + SafeText::cause(error) + ".");
    std::string lines;
    for (const std::string &name : names) {
        const std::optional<struct stat> there = folder.folder.entry(name);
        // An entry without a status is passed over, not an error. Names go out raw, so a tab or
        // line feed in one would shift the fields or forge a line.
        if (!there || !S_ISREG(there->st_mode) || name.find_first_of("\t\n") != std::string::npos)
            continue;
        lines += name + "\t" + std::to_string(there->st_size) + "\n";
    }
    writeOut(lines);
}

void Tables::write(const Caller &, const Places::Opened &folder, const std::vector<std::string> &args)
{
    // The verb table demands at least one word here, so at(0) finds it.
    const std::string &name = args.at(0);
    const std::string shown = SafeText::shown(name);
    if (!FolderHandle::isPlainName(name))
        refuse("Stopped: " + shown + " is not a table name.");
    int error = 0;
    const int fd = folder.folder.openFile(name, &error);
    if (fd < 0)
        refuse(error == ENOENT   ? "Stopped: there is no table " + shown + "."
               : error == ELOOP  ? "Stopped: " + shown + " is a link, not a table."
               : error == EINVAL ? "Stopped: " + shown + " is not a regular file."
                                 : "Stopped: " + shown + " cannot be opened: " + SafeText::cause(error) + ".");
    // The descriptor is closed before the outcome is looked at: refuse throws and would skip a
    // later close.
    const AcpiTableReader::Result table = AcpiTableReader::read(fd);
    ::close(fd);
    if (table.outcome != AcpiTableReader::Outcome::Read)
        refuse(AcpiTableReader::why(name, table));
    writeOut(table.bytes);
}
