/*
 * Checks which programs may be started with root's rights. The first test builds a root-owned copy
 * of a helper, spoils one property of it per case, and asks PrivilegedSteps::trustedCopy for its
 * verdict. The second hands a whole step to PrivilegedSteps::run with the system's elevation
 * helper set, and expects a refusal with a message and a failed result before the shell is live.
 * The first test needs root and a base folder that only root can change; without them it is
 * skipped.
 */
#include "app/PrivilegedSteps.h"

#include "platform/AuthorizationShell.h"
#include "platform/RootOnlyFile.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

uid_t nobody()
{
    const passwd *entry = ::getpwnam("nobody");
    return entry ? entry->pw_uid : 65534;
}

// Opening with WriteOnly truncates, so writing to an existing copy replaces its bytes. A short
// write counts as failure.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A root-owned folder "libexec" holding "orvane-privileged" with the bundle's
// bytes; each case changes one thing about it and names the path it asks for.
struct TrustCase {
    const char *name;
    bool trusted;
    // Returns the path to ask about, or an empty string when the change itself could not be made;
    // the test stops on that instead of taking it for a refusal.
    std::function<QString(const QString &base, const QString &copy)> change;
};

// A folder in which to make the fixture: every folder from "/" down to it is
// root's and writable by root alone, as the trust demands of the real copy's
// folders. The build folder may lie under /tmp or a home folder; root's own
// runtime and home folders are tried after it. Empty when there is none.
QString rootOnlyBase()
{
    const QString candidates[]
        = {QCoreApplication::applicationDirPath(), QStringLiteral("/run"), QStringLiteral("/root")};
    for (const QString &candidate : candidates) {
        bool rootOnly = QFileInfo(candidate).isDir();
        // Walks upwards and stops at the first folder that fails. For "/run" it looks at "/run"
        // and then at "/".
        for (QString folder = candidate; rootOnly; folder = QFileInfo(folder).path()) {
            // lstat does not follow links, so a candidate that is a link to a folder passes isDir
            // above but fails S_ISDIR here.
            struct stat st { };
            rootOnly = ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == 0
                       && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
            // The parent of "/" is "/" again, so without this break the walk would not end.
            if (folder == QStringLiteral("/"))
                break;
        }
        if (rootOnly)
            return candidate;
    }
    return {};
}

} // namespace

// Only a copy that no one but root can change, and that is the bundle's own
// helper, may be run as root in its place.
TEST(PrivilegedSteps, InstalledHelperIsTrustedOnlyWhenRootAloneCanChangeItAndItIsTheBundlesHelper)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making root-owned and other-owned files needs root";
    const QString rootOnly = rootOnlyBase();
    if (rootOnly.isEmpty())
        GTEST_SKIP() << "no folder here has only root-owned folders above it, so no copy could be trusted";
    const auto same = [](const QString &, const QString &copy) { return copy; };
    const std::vector<TrustCase> cases = {
        {"root-owned identical copy", true, same},
        {"a link to that copy", false,
            [](const QString &base, const QString &copy) {
                // The link lies inside libexec, whose permissions are still right, so the link
                // itself is the only reason to refuse.
                const QString link = base + QStringLiteral("/libexec/link");
                return QFile::link(copy, link) ? link : QString();
            }},
        {"a link in place of its folder", false,
            [](const QString &base, const QString &) {
                // Here the last part of the path is the real file and only its folder is a link,
                // so looking at the file alone would not notice.
                const QString link = base + QStringLiteral("/folder-link");
                return QFile::link(base + QStringLiteral("/libexec"), link)
                           ? link + QStringLiteral("/orvane-privileged")
                           : QString();
            }},
        {"group-writable copy", false,
            [](const QString &, const QString &copy) {
                // 0775 differs from the 0755 set below by the group's write bit alone; 0757 in the
                // next case differs by the others' write bit alone.
                return ::chmod(QFile::encodeName(copy), 0775) == 0 ? copy : QString();
            }},
        {"other-writable copy", false,
            [](const QString &, const QString &copy) {
                return ::chmod(QFile::encodeName(copy), 0757) == 0 ? copy : QString();
            }},
        {"copy not owned by root", false,
            [](const QString &, const QString &copy) {
                // The group stays 0 and the mode is not touched, so the owner is what differs.
                return ::chown(QFile::encodeName(copy), nobody(), 0) == 0 ? copy : QString();
            }},
        {"group-writable folder", false,
            [](const QString &base, const QString &copy) {
                return ::chmod(QFile::encodeName(base + QStringLiteral("/libexec")), 0775) == 0 ? copy : QString();
            }},
        {"other-writable folder further up", false,
            [](const QString &base, const QString &copy) {
                // base is the parent of libexec, two levels above the copy. The copy and its own
                // folder stay correct, so the check has to climb further than the nearest folder.
                return ::chmod(QFile::encodeName(base), 0777) == 0 ? copy : QString();
            }},
        {"folder not owned by root", false,
            [](const QString &base, const QString &copy) {
                return ::chown(QFile::encodeName(base + QStringLiteral("/libexec")), nobody(), 0) == 0 ? copy
                                                                                                       : QString();
            }},
        {"copy from another build", false,
            [](const QString &, const QString &copy) { return write(copy, "older helper") ? copy : QString(); }},
        {"copy with the bundle's bytes and more", false,
            [](const QString &, const QString &copy) {
                // The copy now holds the 20 bytes of the bundled helper and one more. A comparison
                // that stopped at the end of the bundled file would find them equal.
                QFile file(copy);
                return file.open(QIODevice::Append) && file.write("x") == 1 ? copy : QString();
            }},
        {"no copy", false, [](const QString &, const QString &copy) { return QFile::remove(copy) ? copy : QString(); }},
    };
    for (const TrustCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case keeps one case's change from reaching the next; it is removed at
        // the end of the loop body.
        QTemporaryDir dir(rootOnly + QStringLiteral("/trust-XXXXXX"));
        ASSERT_TRUE(dir.isValid());
        const QString base = dir.path();
        const QByteArray helper = "helper of this build";
        const QString bundled = base + QStringLiteral("/bundled");
        const QString copy = base + QStringLiteral("/libexec/orvane-privileged");
        ASSERT_TRUE(write(bundled, helper));
        ASSERT_TRUE(QDir(base).mkdir(QStringLiteral("libexec")));
        ASSERT_TRUE(write(copy, helper));
        // The modes are set explicitly because the umask affects newly made files and folders, and
        // QTemporaryDir makes its folder for the owner alone. chmod is not subject to the umask,
        // so the cases start from exactly 0755.
        ASSERT_EQ(::chmod(QFile::encodeName(base), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(base + QStringLiteral("/libexec")), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(copy), 0755), 0);
        const QString installed = c.change(base, copy);
        // An empty path means that the case could not be set up. Without this stop, a case that
        // expects refusal could pass without testing its change.
        ASSERT_FALSE(installed.isEmpty());
        EXPECT_EQ(PrivilegedSteps::trustedCopy(installed, bundled), c.trusted);
    }
}

// The system's pkexec runs its program as root: a program the user could
// replace, or put another file in place of, is refused before pkexec starts.
TEST(PrivilegedSteps, TheSystemsPkexecIsNeverAskedToRunAProgramTheUserCouldReplace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("orvane-privileged"));
    ASSERT_TRUE(write(program, "#!/bin/sh\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(program), 0755), 0);
    // The program's own mode gives write access to its owner alone, but whoever can write to the
    // folder can rename the file away and put another in its place.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()), 0777), 0);
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/true"), link));
    struct Case {
        const char *name;
        QString program;
    };
    // The relative path differs only by its leading slash from the program that passes the check
    // at the end of the test.
    const Case cases[] = {
        {"a file in a folder others may write", program},
        {"a link to a root-owned program", link},
        {"a relative path", QStringLiteral("usr/bin/true")},
        {"no file", dir.filePath(QStringLiteral("missing"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The dialogs, shell and poller are new for each case, so the single message counted below
        // belongs to this case.
        orvane::test::ScriptedDialogs dialogs;
        AuthorizationShell shell;
        shell.SetElevationHelper(AuthorizationShell::SystemElevationHelper());
        QTimer poller;
        PrivilegedSteps steps(&shell, &poller, nullptr);
        // Starts without a value, so a callback that did not run can be told from one that
        // reported false.
        std::optional<bool> finished;
        // run answers true although the step is refused; the failure comes through the callback.
        // No event loop runs before the checks below, so the callback must have been called by the
        // time run returns.
        ASSERT_TRUE(steps.run({PrivilegedStep {c.program, {QStringLiteral("tables")}, {}, {}}},
            [&finished](bool success) { finished = success; }));
        // A shell that is not live and a poller that is not running show that the refusal left
        // nothing started behind it.
        EXPECT_FALSE(shell.IsLive());
        EXPECT_FALSE(poller.isActive());
        EXPECT_EQ(finished, std::optional<bool>(false));
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].message.message, QStringLiteral("Administrator rights could not be obtained."));
        // The same wording is expected for all four cases, including the file that does not exist.
        // Only the start is compared, so further text may follow.
        EXPECT_TRUE(dialogs.shown[0].message.explanation.startsWith(
            c.program + QStringLiteral(" can be changed by others than root")));
    }
    // A program of the system, whose folders are root's, passes the check.
    EXPECT_TRUE(RootOnlyFile::check(QStringLiteral("/usr/bin/true")));
}
