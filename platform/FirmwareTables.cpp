/*
 * Lists and reads ACPI tables from the kernel's folder, or from one an environment variable names,
 * and builds the arguments for a privileged helper that does the same. A read keeps a fixed order:
 * check the name, open the file, see that it is regular, read up to a limit, cut to the length the
 * header states, then test for a whole table. The variable is looked up on each call, so nothing
 * is remembered between calls.
 */
#include "platform/FirmwareTables.h"

#include "platform/AcpiTableFile.h"
#include "platform/FileFailure.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kFirmwareFolder = QStringLiteral("/sys/firmware/acpi/tables");

QString overridden()
{
    return qEnvironmentVariable("ORVANE_ACPI_TABLES");
}

// Reads up to `limit` bytes; false (errno set) when a read fails.
bool readUpTo(int fd, qint64 limit, QByteArray &bytes)
{
    char block[65536];
    // Each read asks for no more than is still allowed: with a limit of 100000, a full first block
    // of 65536 leaves at most 34464 for the next.
    while (bytes.size() < limit) {
        const ssize_t n = ::read(fd, block, static_cast<size_t>(qMin<qint64>(sizeof block, limit - bytes.size())));
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.append(block, n);
    }
    return true;
}

} // namespace

QString FirmwareTables::folder()
{
    const QString other = overridden();
    return other.isEmpty() ? kFirmwareFolder : other;
}

FirmwareTables::Names FirmwareTables::names()
{
    Names listing;
    DIR *dir = ::opendir(QFile::encodeName(folder()).constData());
    if (!dir) {
        listing.error = errno;
        return listing;
    }
    while (const dirent *entry = ::readdir(dir)) {
        struct stat st { };
        // Links are examined as links, so one that points to a regular file is not listed, just as
        // read() refuses to open it.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            listing.names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    listing.names.sort();
    return listing;
}

bool FirmwareTables::Table::wantsRights() const
{
    return error == EACCES || error == EPERM;
}

FirmwareTables::Table FirmwareTables::read(const QString &name)
{
    Table table;
    const QString path = QDir(folder()).filePath(name);
    auto fail = [&table, &path](int error, const QString &reason) {
        table.error = error;
        table.why = path + QStringLiteral(": ") + reason;
        return table;
    };
    // The name is joined to the folder, so a slash or a dot name, which could lead out of it, is
    // turned down before anything is opened.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QStringLiteral(".")
        || name == QStringLiteral(".."))
        return fail(EINVAL, QStringLiteral("not the name of a table"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(errno, FileFailure::reason(errno));
    struct stat st { };
    QByteArray bytes;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool read = regular && readUpTo(fd, AcpiTableFile::kMaxSize + 1, bytes);
    // Kept before close(), which may change errno.
    const int readError = errno;
    ::close(fd);
    if (!regular)
        return fail(EINVAL, QStringLiteral("not a regular file"));
    if (!read)
        return fail(readError, FileFailure::reason(readError));
    const std::optional<quint32> stated = AcpiTableFile::statedLength(bytes);
    if (stated && *stated > AcpiTableFile::kMaxSize)
        return fail(EFBIG, QStringLiteral("larger than any ACPI table"));
    // Bytes past the stated length are dropped: a header stating 100 in a file of 120 gives 100
    // bytes. A shorter file stays as it is for isTable to judge.
    if (stated && *stated < bytes.size())
        bytes.truncate(*stated);
    if (!AcpiTableFile::isTable(bytes, bytes.size()))
        return fail(EINVAL, QStringLiteral("not a whole ACPI table"));
    table.bytes = bytes;
    return table;
}

QStringList FirmwareTables::helperList()
{
    QStringList arguments {QStringLiteral("tables")};
    if (!overridden().isEmpty())
        arguments.append(folder());
    return arguments;
}

QStringList FirmwareTables::helperRead(const QString &name)
{
    QStringList arguments {QStringLiteral("table"), name};
    if (!overridden().isEmpty())
        arguments.append(folder());
    return arguments;
}

bool FirmwareTables::isWholeTable(const QByteArray &output)
{
    return output.size() <= AcpiTableFile::kMaxSize && AcpiTableFile::isTable(output, output.size());
}
