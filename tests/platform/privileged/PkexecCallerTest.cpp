// The helper as pkexec starts it for a normal user: root, with PKEXEC_UID set,
// called with whatever arguments another process of that user can give it
// while an authorization is kept. It acts only where that user may.
#include "PkexecSandbox.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using orvane::test::acpiTable;
using orvane::test::readFile;
using User = PkexecSandbox::User;

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Everything below `folder` by relative path: a file's bytes, "<dir>", or
// "-> target" for a link.
QMap<QString, QByteArray> content(const QString &folder)
{
    QMap<QString, QByteArray> found;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString name = QDir(folder).relativeFilePath(entry.filePath());
        found.insert(name, entry.isSymLink() ? "-> " + encoded(entry.symLinkTarget())
                           : entry.isDir()   ? QByteArray("<dir>")
                                             : readFile(entry.filePath()));
    }
    return found;
}

class PkexecCaller : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        sandbox = PkexecSandbox::instance(&why);
        if (sandbox == nullptr)
            GTEST_SKIP() << why.toStdString();
        sandbox->clear();
        alice = &sandbox->alice();
        bob = &sandbox->bob();
        for (const char *stray : kStrays) {
            if (QFileInfo::exists(QLatin1String(stray)) || QFileInfo(QLatin1String(stray)).isSymLink())
                existedBefore.insert(QLatin1String(stray));
        }
        // Root's own: the folder readable by all, the file by root only.
        write(QStringLiteral("/media/.rootonly/victim"), "root's");
        chmod("/media/.rootonly/victim", 0600);
        write(workingFolder(*bob) + QStringLiteral("/dsdt.dsl"), "bob's source", bob);
    }

    void TearDown() override
    {
        if (sandbox == nullptr)
            return;
        sandbox->clear();
        // Where a refusal failed, the helper may have written outside the sandbox.
        for (const char *stray : kStrays) {
            if (!existedBefore.contains(QLatin1String(stray)))
                QFile::remove(QLatin1String(stray));
        }
    }

    QString workingFolder(const User &user) const
    {
        return user.home + QStringLiteral("/.local/share/Lumerant/DSDT/DSDTFiles");
    }

    // Writes a file; the file and the folders made for it in `owner`'s home are
    // `owner`'s, everything else root's.
    void write(const QString &path, const QByteArray &bytes, const User *owner = nullptr)
    {
        mkpath(QFileInfo(path).path(), owner);
        orvane::test::writeFile(path, bytes);
        if (owner != nullptr)
            lchown(encoded(path).constData(), owner->uid, owner->gid);
    }

    void mkpath(const QString &folder, const User *owner = nullptr)
    {
        QDir().mkpath(folder);
        if (owner == nullptr)
            return;
        for (QString at = folder; at.startsWith(owner->home + "/"); at = QFileInfo(at).path())
            lchown(encoded(at).constData(), owner->uid, owner->gid);
    }

    void link(const QString &target, const QString &at, const User *owner = nullptr)
    {
        ASSERT_TRUE(QFile::link(target, at)) << at.toStdString();
        if (owner != nullptr)
            lchown(encoded(at).constData(), owner->uid, owner->gid);
    }

    // Every case is refused with the start of its line, and changes nothing in
    // the folders watched (as its arrangement left them), nor puts a table at
    // the machine's root or in /dev.
    struct Refused {
        const char *what;
        QStringList arguments;
        QString said;
        std::function<void()> arrange = {};
    };
    void expectRefused(const QList<Refused> &cases, const QStringList &watched)
    {
        for (const Refused &c : cases) {
            SCOPED_TRACE(c.what);
            if (c.arrange)
                c.arrange();
            QList<QMap<QString, QByteArray>> before;
            for (const QString &folder : watched)
                before.append(content(folder));
            const PkexecSandbox::Outcome outcome = PkexecSandbox::runHelper(c.arguments, alice);
            EXPECT_EQ(outcome.status, 1);
            EXPECT_TRUE(outcome.said.startsWith(c.said)) << outcome.said.toStdString();
            EXPECT_FALSE(outcome.said.contains(QLatin1Char('\n'))) << outcome.said.toStdString();
            EXPECT_TRUE(outcome.out.isEmpty());
            for (qsizetype i = 0; i < watched.size(); ++i)
                EXPECT_EQ(content(watched[i]), before[i]) << watched[i].toStdString();
            for (const char *stray : kStrays)
                EXPECT_TRUE(existedBefore.contains(QLatin1String(stray)) || !QFileInfo::exists(QLatin1String(stray)))
                    << stray;
        }
    }

    static constexpr const char *kStrays[] = {"/dsdt.aml", "/dev/dsdt.aml"};

    PkexecSandbox *sandbox = nullptr;
    const User *alice = nullptr;
    const User *bob = nullptr;
    QSet<QString> existedBefore;
};

} // namespace

// erase takes only the caller's own working folder, reached from "/" without a
// link, on its own mount; a root-owned file inside it goes (that is what the
// rights are for), a link goes without its target, and a mount inside stays
// whole, bound from the same file system or not.
TEST_F(PkexecCaller, ErasesOnlyInTheCallersOwnWorkingFolder)
{
    const QString files = workingFolder(*alice);
    write(files + QStringLiteral("/dsdt.dsl"), "alice's source", alice);
    write(files + QStringLiteral("/AMLBackup/dsdt.aml"), "alice's backup", alice);
    write(QStringLiteral("/media/.rootonly/DSDTFiles/dsdt.dsl"), "root's source");
    const QString data = alice->home + QStringLiteral("/.local/share");
    const QString pid = QString::number(getpid());
    // The real folder moves aside and a link to it takes its place; the one
    // before is put back first.
    QString swapped;
    const auto swapForLink = [&](const QString &folder) {
        if (!swapped.isEmpty()) {
            QFile::remove(swapped);
            QDir().rename(swapped + QStringLiteral(".real"), swapped);
        }
        swapped = folder;
        if (folder.isEmpty())
            return;
        QDir().rename(folder, folder + QStringLiteral(".real"));
        link(folder + QStringLiteral(".real"), folder, alice);
    };
    const QString stopped = QStringLiteral("Stopped: ");
    QList<Refused> cases = {
        {"through /proc/1/root", {"erase", "/proc/1/root" + files, "dsdt.dsl"},
            stopped + "/proc/1/root" + files + " is reached through a link."},
        {"through /proc/<pid>/root", {"erase", "/proc/" + pid + "/root" + files, "dsdt.dsl"},
            stopped + "/proc/" + pid + "/root" + files + " is reached through a link."},
        {"another user's working folder", {"erase", workingFolder(*bob), "dsdt.dsl"},
            stopped + workingFolder(*bob) + " does not belong to orvanealice."},
        {"a working folder in a folder of another user's", {"erase", bob->home + "/Lumerant/DSDT/DSDTFiles", "x"},
            stopped + bob->home + "/Lumerant/DSDT does not belong to orvanealice.",
            [&] {
                mkpath(bob->home + "/Lumerant/DSDT/DSDTFiles", bob);
                chown(encoded(bob->home + "/Lumerant/DSDT/DSDTFiles").constData(), alice->uid, alice->gid);
            }},
        {"a root-only folder named DSDTFiles", {"erase", "/media/.rootonly/DSDTFiles", "dsdt.dsl"},
            stopped + "/media/.rootonly/DSDTFiles is not the working folder"},
        {"a way round through ..", {"erase", data + "/Lumerant/DSDT/../DSDT/DSDTFiles", "dsdt.dsl"},
            stopped + data + "/Lumerant/DSDT/../DSDT/DSDTFiles is not the working folder"},
        {"a relative path", {"erase", "DSDTFiles", "dsdt.dsl"}, stopped + "DSDTFiles is not a full path."},
        {"a path inside the name", {"erase", files, "../DSDTFiles"}, stopped + "../DSDTFiles is not an entry"},
        {"a backup folder", {"erase", files, "amlbackup"}, stopped + "amlbackup is not an entry"},
    };
    // A link in place of each folder from her home down.
    for (QString at = files; at != alice->home; at = QFileInfo(at).path()) {
        cases.append({"a link in place of a folder on the way", {"erase", files, "dsdt.dsl"},
            stopped + files + " is reached through a link.", [&, at] { swapForLink(at); }});
    }
    cases.append({"a working folder that is not hers", {"erase", files, "dsdt.dsl"},
        stopped + files + " does not belong to orvanealice.", [&] {
            swapForLink(QString());
            chown(encoded(files).constData(), bob->uid, bob->gid);
        }});
    expectRefused(cases, {alice->home, bob->home, QStringLiteral("/media/.rootonly")});
    chown(encoded(files).constData(), alice->uid, alice->gid);

    // Her own folder: everything but the backups goes, root's files included.
    write(files + QStringLiteral("/rootowned/dsdt.aml"), "compiled as root");
    write(files + QStringLiteral("/ioreg.txt"), "written as root");
    link(QStringLiteral("/media/.rootonly"), files + QStringLiteral("/link"), alice);
    PkexecSandbox::Outcome outcome
        = PkexecSandbox::runHelper({"erase", files, "dsdt.dsl", "rootowned", "ioreg.txt", "link", "gone"}, alice);
    EXPECT_EQ(outcome.status, 0) << outcome.said.toStdString();
    EXPECT_EQ(QDir(files).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList {"AMLBackup"});
    EXPECT_EQ(readFile(QStringLiteral("/media/.rootonly/victim")), QByteArray("root's"));

    // Mounts inside it are neither entered nor removed.
    ASSERT_TRUE(PkexecSandbox::mountTmpfs(files + QStringLiteral("/mounted")));
    write(files + QStringLiteral("/mounted/kept"), "on another file system");
    ASSERT_TRUE(PkexecSandbox::bind(QStringLiteral("/media/.rootonly"), files + QStringLiteral("/bound")));
    for (const char *name : {"mounted", "bound"}) {
        SCOPED_TRACE(name);
        outcome = PkexecSandbox::runHelper({"erase", files, QLatin1String(name)}, alice);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.said, "Removing " + files + "/" + name + " failed: it lies on another mount.");
    }
    EXPECT_EQ(readFile(files + QStringLiteral("/mounted/kept")), QByteArray("on another file system"));
    EXPECT_EQ(readFile(QStringLiteral("/media/.rootonly/victim")), QByteArray("root's"));
}

// In a user namespace of her own the user can bind any folder she can see over
// her DSDTFiles; the helper never walks her namespace, by /proc or otherwise.
TEST_F(PkexecCaller, AUserNamespaceBindMountReachesNothing)
{
    const QString files = workingFolder(*alice);
    mkpath(files, alice);
    // Readable by her, removable by root only.
    write(QStringLiteral("/media/.protected/dsdt.dsl"), "root's table");
    QProcess inside;
    inside.setProgram(QStringLiteral("setpriv"));
    inside.setArguments({"--reuid=" + QString::number(alice->uid), "--regid=" + QString::number(alice->gid),
        "--clear-groups", "unshare", "-Urm", "sh", "-c",
        "mount --bind /media/.protected " + files + " && echo bound && exec sleep 60"});
    inside.start();
    const bool bound = inside.waitForReadyRead(10000) && inside.readAllStandardOutput().startsWith("bound");
    if (!bound) {
        inside.kill();
        inside.waitForFinished();
        GTEST_SKIP() << "the user cannot bind a folder in a user namespace here: "
                     << inside.readAllStandardError().trimmed().toStdString();
    }
    const QString through = "/proc/" + QString::number(inside.processId()) + "/root" + files;
    ASSERT_TRUE(QFileInfo::exists(through + QStringLiteral("/dsdt.dsl")));
    const PkexecSandbox::Outcome refused = PkexecSandbox::runHelper({"erase", through, "dsdt.dsl"}, alice);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.said.startsWith("Stopped: " + through + " is reached through a link."))
        << refused.said.toStdString();
    // Her own path is her own folder, whatever her namespace shows there.
    const PkexecSandbox::Outcome own = PkexecSandbox::runHelper({"erase", files, "dsdt.dsl"}, alice);
    EXPECT_EQ(own.status, 0) << own.said.toStdString();
    inside.kill();
    inside.waitForFinished();
    EXPECT_EQ(readFile(QStringLiteral("/media/.protected/dsdt.dsl")), QByteArray("root's table"));
}

// backup, remove and copy act only in the folders the installer writes to, on
// a volume mounted directly in the caller's /media/<login> or
// /run/media/<login>; every folder on the way is a real one on that volume.
TEST_F(PkexecCaller, InstallsOnlyOnTheCallersOwnVolumes)
{
    const QString source = alice->home + QStringLiteral("/dsdt.aml");
    write(source, acpiTable("alice's table"), alice);
    const QString media = QStringLiteral("/media/orvanealice");
    const QString usb = media + QStringLiteral("/USB");
    ASSERT_TRUE(PkexecSandbox::mountTmpfs(usb));
    mkpath(usb + QStringLiteral("/Extra/Darwin"));
    mkpath(usb + QStringLiteral("/darwin"));
    mkpath(usb + QStringLiteral("/Other"));
    mkpath(media + QStringLiteral("/Plain/Extra"));
    ASSERT_TRUE(PkexecSandbox::mountTmpfs(QStringLiteral("/media/orvanebob/Disk")));
    write(QStringLiteral("/media/orvanebob/Disk/Extra/dsdt.aml"), "bob's table", bob);
    write(QStringLiteral("/dev/shm/orvanebob/dsdt.aml"), "bob's table", bob);
    chmod("/dev/shm/orvanebob", 0700);
    chown("/dev/shm/orvanebob", bob->uid, bob->gid);
    ASSERT_TRUE(PkexecSandbox::mountTmpfs(QStringLiteral("/run/elsewhere")));
    ASSERT_TRUE(PkexecSandbox::mountTmpfs(media + QStringLiteral("/Nested")));
    ASSERT_TRUE(PkexecSandbox::mountTmpfs(media + QStringLiteral("/Nested/Extra")));
    ASSERT_TRUE(PkexecSandbox::mountTmpfs(media + QStringLiteral("/Linked")));
    link(QStringLiteral("/media/orvanebob/Disk/Extra"), media + QStringLiteral("/Linked/Extra"));
    link(QStringLiteral("/media/orvanebob/Disk"), media + QStringLiteral("/Link"));

    const QString stopped = QStringLiteral("Stopped: ");
    const QString notHers = QStringLiteral(" is not a volume of orvanealice");
    const auto copy = [&](const QString &volume, const QString &folder) {
        return QStringList {"copy", volume, folder, source};
    };
    const QList<Refused> cases = {
        {"the machine's root", copy("/", ""), stopped + "/" + notHers},
        {"/dev", copy("/dev", ""), stopped + "/dev" + notHers},
        {"a folder on /dev/shm", copy("/dev/shm/orvanebob", ""), stopped + "/dev/shm/orvanebob" + notHers},
        {"another user's volume", copy("/media/orvanebob/Disk", "Extra"), stopped + "/media/orvanebob/Disk" + notHers},
        {"a way round to it", copy(media + "/../orvanebob/Disk", "Extra"),
            stopped + media + "/../orvanebob/Disk" + notHers},
        {"through /proc", copy("/proc/self/root" + usb, ""), stopped + "/proc/self/root" + usb + notHers},
        {"a mount elsewhere", copy("/run/elsewhere", ""), stopped + "/run/elsewhere" + notHers},
        {"a folder that is no mount point", copy(media + "/Plain", "Extra"),
            stopped + media + "/Plain is not a mounted volume."},
        {"a volume that is a link", copy(media + "/Link", "Extra"),
            stopped + media + "/Link is reached through a link."},
        {"a folder that is a link", copy(media + "/Linked", "Extra"), stopped + media + "/Linked/Extra is a link."},
        {"a folder on another mount", copy(media + "/Nested", "Extra"),
            stopped + media + "/Nested/Extra is not inside the volume"},
        {"a folder the installer never names", copy(usb, "Other"),
            stopped + "Other is not a folder a table is installed in"},
        {"a way out of the volume", copy(usb, "Extra/../.."), stopped + "Extra/../.. is not a folder a table"},
        {"the boxes' folders the other way round", copy(usb, "Darwin/Extra"), stopped + "Darwin/Extra is not a folder"},
        {"backup on another user's volume", {"backup", "/media/orvanebob/Disk", "Extra"},
            stopped + "/media/orvanebob/Disk" + notHers},
        {"remove on /dev/shm", {"remove", "/dev/shm/orvanebob", ""}, stopped + "/dev/shm/orvanebob" + notHers},
    };
    expectRefused(cases, {QStringLiteral("/media"), QStringLiteral("/dev/shm"), QStringLiteral("/run/elsewhere")});

    // Her volumes, in every folder the installer builds; the chain keeps the
    // table it replaces.
    ASSERT_TRUE(PkexecSandbox::mountTmpfs(QStringLiteral("/run/media/orvanealice/Card")));
    ASSERT_TRUE(PkexecSandbox::mountTmpfs(media + QStringLiteral("/EFI")));
    mkpath(media + QStringLiteral("/EFI/EXTRA/darwin"));
    write(usb + QStringLiteral("/Extra/dsdt.aml"), "installed before");
    struct Install {
        QString volume;
        QString folder;
    };
    for (const Install &install : {Install {usb, ""}, Install {usb, "Extra/Darwin"}, Install {usb, "darwin"},
             Install {"/run/media/orvanealice/Card", "."}, Install {media + "/EFI", "EXTRA/darwin"}}) {
        SCOPED_TRACE((install.volume + " " + install.folder).toStdString());
        const PkexecSandbox::Outcome outcome = PkexecSandbox::runHelper(copy(install.volume, install.folder), alice);
        EXPECT_EQ(outcome.status, 0) << outcome.said.toStdString();
        EXPECT_EQ(readFile(install.volume + "/" + install.folder + "/dsdt.aml"), acpiTable("alice's table"));
    }
    for (const QStringList &step :
        {QStringList {"backup", usb, "Extra"}, QStringList {"remove", usb, "Extra"}, copy(usb, "Extra")}) {
        const PkexecSandbox::Outcome outcome = PkexecSandbox::runHelper(step, alice);
        EXPECT_EQ(outcome.status, 0) << step.first().toStdString() << ": " << outcome.said.toStdString();
    }
    EXPECT_EQ(readFile(usb + QStringLiteral("/Extra/dsdtbackup.aml")), QByteArray("installed before"));
    EXPECT_EQ(readFile(usb + QStringLiteral("/Extra/dsdt.aml")), acpiTable("alice's table"));
    EXPECT_EQ(readFile(QStringLiteral("/media/orvanebob/Disk/Extra/dsdt.aml")), QByteArray("bob's table"));

    // Her login's folder in /run/media reached through a link.
    PkexecSandbox::unmount(QStringLiteral("/run/media/orvanealice/Card"));
    QDir(QStringLiteral("/run/media/orvanealice")).removeRecursively();
    link(media, QStringLiteral("/run/media/orvanealice"));
    const PkexecSandbox::Outcome linked = PkexecSandbox::runHelper(copy("/run/media/orvanealice/USB", ""), alice);
    EXPECT_EQ(linked.status, 1);
    EXPECT_EQ(linked.said, "Stopped: /run/media/orvanealice/USB is reached through a link.");
}

// The source is read with the caller's own rights and groups, opened and
// read alike, and taken only as whole tables back to back, at most 16 MiB: a
// huge file costs no more than that.
TEST_F(PkexecCaller, ReadsTheSourceAsTheCallerAndOnlyWholeTables)
{
    const QString usb = QStringLiteral("/media/orvanealice/USB");
    ASSERT_TRUE(PkexecSandbox::mountTmpfs(usb));
    const QString home = alice->home;
    write(QStringLiteral("/media/.rootonly/table.aml"), acpiTable("root's table"));
    chmod("/media/.rootonly/table.aml", 0600);
    write(bob->home + QStringLiteral("/table.aml"), acpiTable("bob's table"), bob);
    link(QStringLiteral("/media/.rootonly/table.aml"), home + QStringLiteral("/link.aml"), alice);
    write(home + QStringLiteral("/cut.aml"), acpiTable(QByteArray(100, 'x')).left(50), alice);
    const QByteArray two = acpiTable("first") + acpiTable(QByteArray(5000, 'y'));
    write(home + QStringLiteral("/second-cut.aml"), two.left(two.size() - 1), alice);
    const auto sparse = [&](const QString &name, const QByteArray &head, qint64 size) {
        write(home + "/" + name, head, alice);
        ASSERT_EQ(truncate(encoded(home + "/" + name).constData(), size), 0);
    };
    sparse(QStringLiteral("zeros.aml"), QByteArray(), qint64 {2} << 30);
    sparse(QStringLiteral("huge.aml"), acpiTable("", (16 << 20) + 1), (16 << 20) + 1);
    sparse(QStringLiteral("short-header.aml"), acpiTable("the table", 45), qint64 {2} << 30);

    const QString stopped = QStringLiteral("Stopped: ");
    const QString pid = QString::number(getpid());
    const QString denied = QStringLiteral(" cannot be read by orvanealice: permission denied.");
    const auto copy = [&](const QString &path) { return QStringList {"copy", usb, "", path}; };
    QList<Refused> cases = {
        {"a root-only file", copy("/media/.rootonly/table.aml"), stopped + "/media/.rootonly/table.aml" + denied},
        {"a file in another user's home", copy(bob->home + "/table.aml"), stopped + bob->home + "/table.aml" + denied},
        {"root's file through root's /proc entry", copy("/proc/" + pid + "/root/media/.rootonly/table.aml"),
            stopped + "/proc/" + pid + "/root/media/.rootonly/table.aml" + denied},
        {"a link", copy(home + "/link.aml"), stopped + home + "/link.aml is a link."},
        {"no file", copy(home + "/none.aml"), stopped + home + "/none.aml does not exist."},
        {"2 GiB without a header", copy(home + "/zeros.aml"),
            stopped + home + "/zeros.aml is not an ACPI table (more than 16 MiB)."},
        {"a header stating more than 16 MiB", copy(home + "/huge.aml"),
            stopped + home + "/huge.aml holds more than 16 MiB, more than any table."},
        {"2 GiB behind a small table", copy(home + "/short-header.aml"),
            stopped + home + "/short-header.aml holds more than 16 MiB, more than any table."},
        {"a file cut short", copy(home + "/cut.aml"),
            stopped + home + "/cut.aml is cut short: its header states 136 bytes, it holds 50."},
        {"its second table cut short", copy(home + "/second-cut.aml"),
            stopped + home
                + "/second-cut.aml is cut short: its table 2, at byte 41, states 5036 bytes, 5035 are left."},
    };
    // A kernel file that gives root more than other readers: PCI configuration
    // space, of which a user reads the first 64 bytes.
    for (const QString &bus : QDir(QStringLiteral("/proc/bus/pci")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString device = QStringLiteral("/proc/bus/pci/") + bus + QLatin1Char('/')
                               + QDir(QStringLiteral("/proc/bus/pci/") + bus).entryList(QDir::Files).value(0);
        if (readFile(device).size() > 64) {
            cases.append({"a kernel file root reads more of", copy(device),
                stopped + device + " is not an ACPI table (64 bytes)."});
            break;
        }
    }
    expectRefused(cases, {usb, QStringLiteral("/media/.rootonly")});

    // Two tables back to back, whole; a file only her group may read.
    write(home + QStringLiteral("/two.aml"), two, alice);
    write(QStringLiteral("/media/.shared/table.aml"), acpiTable("the group's table"));
    chown("/media/.shared", 0, sandbox->sharedGroup());
    chmod("/media/.shared", 0750);
    chown("/media/.shared/table.aml", 0, sandbox->sharedGroup());
    chmod("/media/.shared/table.aml", 0640);
    struct Read {
        QString source;
        QByteArray table;
    };
    for (const Read &read :
        {Read {home + "/two.aml", two}, Read {"/media/.shared/table.aml", acpiTable("the group's table")}}) {
        SCOPED_TRACE(read.source.toStdString());
        const PkexecSandbox::Outcome outcome = PkexecSandbox::runHelper(copy(read.source), alice);
        EXPECT_EQ(outcome.status, 0) << outcome.said.toStdString();
        EXPECT_EQ(readFile(usb + QStringLiteral("/dsdt.aml")), read.table);
        QFile::remove(usb + QStringLiteral("/dsdt.aml"));
    }
}

// Root removes only what belongs to the caller or to root: another user's file
// in a folder she let anyone write stays, and is named. The working folder may
// lie wherever her data folder does (XDG_DATA_HOME).
TEST_F(PkexecCaller, ErasesOnlyTheCallersAndRootsEntriesAndNamesWhatItLeaves)
{
    const QString files = alice->home + QStringLiteral("/data/Lumerant/DSDT/DSDTFiles");
    write(files + QStringLiteral("/dsdt.dsl"), "alice's source", alice);
    write(files + QStringLiteral("/shared/alice.aml"), "alice's", alice);
    write(files + QStringLiteral("/shared/root.aml"), "root's");
    chmod(encoded(files + QStringLiteral("/shared")).constData(), 0777);
    write(files + QStringLiteral("/shared/bob.aml"), "bob's", bob);
    write(files + QStringLiteral("/shared/bobs/deep.aml"), "bob's", bob);
    chown(encoded(files + QStringLiteral("/shared/bobs")).constData(), bob->uid, bob->gid);

    const PkexecSandbox::Outcome outcome = PkexecSandbox::runHelper({"erase", files, "dsdt.dsl", "shared"}, alice);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.said, "Left " + files + "/shared/bobs, which belongs to orvanebob, and 1 more of other users.");
    EXPECT_EQ(QDir(files).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList {"shared"});
    EXPECT_EQ(QDir(files + QStringLiteral("/shared")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        (QStringList {"bob.aml", "bobs"}));
    EXPECT_EQ(readFile(files + QStringLiteral("/shared/bobs/deep.aml")), QByteArray("bob's"));
}

// The limits pkexec hands on from the caller do not reach the helper: a
// file-size limit does not end a backup halfway, and neither a small stack
// nor few descriptors end the removal of a deep folder.
TEST_F(PkexecCaller, TheCallersLimitsDoNotReachTheHelper)
{
    const QString usb = QStringLiteral("/media/orvanealice/USB");
    ASSERT_TRUE(PkexecSandbox::mountTmpfs(usb));
    const QByteArray table = acpiTable(QByteArray(5000, 't'));
    write(usb + QStringLiteral("/dsdt.aml"), table);
    write(usb + QStringLiteral("/dsdtbackup.aml"), "older");
    const auto limit = [](int resource, rlim_t value) {
        return [resource, value] {
            const struct rlimit low {
                value, value
            };
            ::setrlimit(resource, &low);
        };
    };
    // Where root may raise a limit (CAP_SYS_RESOURCE) the backup is made;
    // elsewhere the write fails by itself and nothing has moved.
    const pid_t probe = fork();
    if (probe == 0) {
        limit(RLIMIT_FSIZE, 1000)();
        const struct rlimit raised {
            RLIM_INFINITY, RLIM_INFINITY
        };
        _exit(::setrlimit(RLIMIT_FSIZE, &raised) == 0 ? 0 : 1);
    }
    int raisable = -1;
    ASSERT_EQ(::waitpid(probe, &raisable, 0), probe);
    PkexecSandbox::Outcome outcome = PkexecSandbox::runHelper({"backup", usb, ""}, alice, limit(RLIMIT_FSIZE, 1000));
    if (WIFEXITED(raisable) && WEXITSTATUS(raisable) == 0) {
        EXPECT_EQ(outcome.status, 0) << outcome.said.toStdString();
        EXPECT_EQ(readFile(usb + QStringLiteral("/dsdtbackup.aml")), table);
        EXPECT_EQ(QDir(usb).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList {"dsdt.aml", "dsdtbackup-1.aml", "dsdtbackup.aml"}));
    } else {
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.said, "Writing " + usb + "/dsdtbackup.aml failed: the file is too large.");
        EXPECT_EQ(readFile(usb + QStringLiteral("/dsdtbackup.aml")), QByteArray("older"));
        EXPECT_EQ(QDir(usb).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList {"dsdt.aml", "dsdtbackup.aml"}));
    }

    // Made by descriptor: the path is far longer than a path may be.
    const QString files = workingFolder(*alice);
    mkpath(files, alice);
    const auto deepFolder = [&](int depth) {
        int fd = ::open(encoded(files).constData(), O_RDONLY | O_DIRECTORY);
        for (int level = 0; level < depth && fd >= 0; ++level) {
            ::mkdirat(fd, "d", 0700);
            ::fchownat(fd, "d", alice->uid, alice->gid, AT_SYMLINK_NOFOLLOW);
            const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        if (fd >= 0)
            ::close(fd);
    };
    struct Case {
        const char *what;
        int depth;
        std::function<void()> inChild;
    };
    const Case cases[] = {
        {"a small stack", 30000, limit(RLIMIT_STACK, 256 << 10)},
        {"few descriptors", 200, limit(RLIMIT_NOFILE, 12)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        deepFolder(c.depth);
        outcome = PkexecSandbox::runHelper({"erase", files, "d"}, alice, c.inChild);
        EXPECT_EQ(outcome.status, 0) << outcome.said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(files + QStringLiteral("/d")));
    }
}

// A volume that is a FUSE mount a user's daemon answers for is refused before
// anything on it is opened: a daemon that never answers holds nothing.
TEST_F(PkexecCaller, AVolumeAUsersFuseDaemonAnswersForIsRefused)
{
    const int device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (device < 0)
        GTEST_SKIP() << "no /dev/fuse here";
    const QString volume = QStringLiteral("/media/orvanealice/Fuse");
    QDir().mkpath(volume);
    const QByteArray options = "fd=" + QByteArray::number(device)
                               + ",rootmode=40000,user_id=" + QByteArray::number(alice->uid)
                               + ",group_id=" + QByteArray::number(alice->gid) + ",allow_other";
    if (::mount("orvane-test", encoded(volume).constData(), "fuse", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        ::close(device);
        GTEST_SKIP() << "no FUSE mount can be made here";
    }
    write(alice->home + QStringLiteral("/dsdt.aml"), acpiTable("alice's table"), alice);
    const QString stopped = QStringLiteral("Stopped: ") + volume;
    expectRefused(
        {
            {"copy", {"copy", volume, "", alice->home + "/dsdt.aml"},
                stopped + " is a FUSE mount that root did not make."},
            {"backup", {"backup", volume, "Extra"}, stopped + " is a FUSE mount that root did not make."},
        },
        {alice->home});
    PkexecSandbox::unmount(volume);
    ::close(device);
}
