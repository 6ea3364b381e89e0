#include "platform/folders/FolderHandle.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using orvane::test::readFile;
using orvane::test::writeFile;

namespace {

std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// A folder "inside" beside a folder "outside" that holds the precious file.
class FolderHandleTest : public ::testing::Test
{
protected:
    FolderHandleTest()
    {
        writeFile(path("outside/precious"), "precious");
        QDir().mkpath(path("inside"));
    }

    QString path(const QString &relative) const { return QDir(root.path()).filePath(relative); }
    void link(const QString &target, const QString &at) const { ASSERT_TRUE(QFile::link(path(target), path(at))); }
    QStringList outside() const { return QDir(path("outside")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    QTemporaryDir root;
};

} // namespace

// A link is refused wherever a folder is opened by name: as the last step of a
// path (trailing slash or not), as a child, and anywhere on a path walked from "/".
TEST_F(FolderHandleTest, LinksAreNeverOpenedAsFolders)
{
    link("outside", "inside/out");
    writeFile(path("inside/file"), "x");
    EXPECT_TRUE(FolderHandle::open(local(path("inside"))).isOpen());
    for (const QString &at : {QStringLiteral("inside/out"), QStringLiteral("inside/out/")}) {
        const FolderHandle refused = FolderHandle::open(local(path(at)));
        EXPECT_FALSE(refused.isOpen()) << at.toStdString();
        EXPECT_EQ(refused.error(), ELOOP) << at.toStdString();
    }
    const FolderHandle inside = FolderHandle::open(local(path("inside")));
    EXPECT_EQ(inside.child("out").error(), ELOOP);
    EXPECT_EQ(inside.child("file").error(), ENOTDIR);
    EXPECT_EQ(inside.child("..").error(), EINVAL);
    EXPECT_EQ(inside.child("a/b").error(), EINVAL);

    link("inside", "again");
    EXPECT_TRUE(FolderHandle::openWithoutLinks(local(QFileInfo(path("inside")).canonicalFilePath())).isOpen());
    EXPECT_FALSE(FolderHandle::openWithoutLinks(local(QFileInfo(path("again")).absoluteFilePath() + "/..")).isOpen());
    const std::string throughLink = local(QDir(QFileInfo(root.path()).canonicalFilePath()).filePath("again"));
    EXPECT_EQ(FolderHandle::openWithoutLinks(throughLink).error(), ELOOP);
    EXPECT_EQ(FolderHandle::openWithoutLinks("relative/path").error(), EINVAL);
}

// A tree with links to the outside, at the top and deep down, goes whole; the
// links go, never what they point at.
TEST_F(FolderHandleTest, RemovingATreeRemovesLinksNotTheirTargets)
{
    writeFile(path("inside/tree/a/b/c.txt"), "c");
    writeFile(path("inside/tree/.hidden"), "h");
    link("outside", "inside/tree/a/to-folder");
    link("outside/precious", "inside/tree/a/b/to-file");
    link("outside", "inside/top-link");
    const FolderHandle inside = FolderHandle::open(local(path("inside")));
    EXPECT_EQ(inside.removeTree("tree"), 0);
    EXPECT_EQ(inside.removeTree("top-link"), 0);
    EXPECT_EQ(inside.removeTree("missing"), ENOENT);
    EXPECT_TRUE(inside.entries().empty());
    EXPECT_EQ(outside(), QStringList {"precious"});
    EXPECT_EQ(readFile(path("outside/precious")), QByteArray("precious"));
}

// Once open, the handle keeps to its folder: renaming the folder away and
// putting a link to the outside in its place changes nothing it does.
TEST_F(FolderHandleTest, AnOpenFolderIsNotRedirectedByASwap)
{
    writeFile(path("inside/dsdt.aml"), "table");
    const FolderHandle inside = FolderHandle::open(local(path("inside")));
    ASSERT_TRUE(QDir().rename(path("inside"), path("moved")));
    link("outside", "inside");
    EXPECT_EQ(inside.writeFile("new.aml", "new"), 0);
    EXPECT_EQ(inside.removeTree("dsdt.aml"), 0);
    EXPECT_EQ(outside(), QStringList {"precious"});
    EXPECT_EQ(readFile(path("moved/new.aml")), QByteArray("new"));
}

// Writing replaces a link at the name rather than writing through it, leaves no
// temporary file, and with keepExisting leaves whatever is there alone.
TEST_F(FolderHandleTest, WritingReplacesALinkAndKeepsWhatMustBeKept)
{
    link("outside/precious", "inside/dsdt.aml");
    const FolderHandle inside = FolderHandle::open(local(path("inside")));
    EXPECT_EQ(inside.writeFile("dsdt.aml", "new table"), 0);
    EXPECT_FALSE(QFileInfo(path("inside/dsdt.aml")).isSymLink());
    EXPECT_EQ(readFile(path("inside/dsdt.aml")), QByteArray("new table"));
    EXPECT_EQ(readFile(path("outside/precious")), QByteArray("precious"));
    EXPECT_EQ(inside.entries(), std::vector<std::string> {"dsdt.aml"});

    EXPECT_EQ(inside.writeFile("dsdt.aml", "other", 0644, true), EEXIST);
    EXPECT_EQ(readFile(path("inside/dsdt.aml")), QByteArray("new table"));
    EXPECT_EQ(inside.writeFile("copy.aml", "copy", 0644, true), 0);
    EXPECT_EQ(inside.rename("copy.aml", inside, "dsdt.aml", true), EEXIST);
    EXPECT_EQ(inside.rename("copy.aml", inside, "dsdt-1.aml", true), 0);
    EXPECT_EQ(inside.entries(), (std::vector<std::string> {"dsdt-1.aml", "dsdt.aml"}));
    EXPECT_EQ(inside.makeFolder("sub"), 0);
    EXPECT_EQ(inside.makeFolder("sub"), 0);
    EXPECT_EQ(inside.makeFolder("dsdt.aml"), EEXIST);
}

// Reading takes regular files only: a link, a folder and a FIFO are refused at
// once (the FIFO without waiting for a writer).
TEST_F(FolderHandleTest, ReadingTakesRegularFilesOnly)
{
    writeFile(path("inside/table"), "bytes");
    link("outside/precious", "inside/link");
    QDir().mkpath(path("inside/folder"));
    ASSERT_EQ(mkfifo(local(path("inside/fifo")).c_str(), 0600), 0);
    const FolderHandle inside = FolderHandle::open(local(path("inside")));
    int error = -1;
    EXPECT_EQ(inside.readFile("table", &error).value_or(""), "bytes");
    EXPECT_EQ(error, 0);
    struct Case {
        const char *name;
        int error;
    };
    for (const Case &c :
        {Case {"link", ELOOP}, Case {"folder", EINVAL}, Case {"fifo", EINVAL}, Case {"none", ENOENT}}) {
        EXPECT_FALSE(inside.readFile(c.name, &error).has_value()) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

// A FIFO is never opened, so a writer waiting for a reader keeps waiting; a
// device node neither, and a regular file is read as it is.
TEST_F(FolderHandleTest, OnlyARegularFileIsEverOpened)
{
    ASSERT_EQ(mkfifo(local(path("inside/fifo")).c_str(), 0600), 0);
    int signal[2];
    ASSERT_EQ(pipe(signal), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // Returns only once someone opens the FIFO for reading.
        const int fd = ::open(local(path("inside/fifo")).c_str(), O_WRONLY);
        (void)!::write(signal[1], fd >= 0 ? "o" : "e", 1);
        _exit(0);
    }
    ::close(signal[1]);
    const FolderHandle inside = FolderHandle::open(local(path("inside")));
    int error = 0;
    EXPECT_FALSE(inside.readFile("fifo", &error).has_value());
    EXPECT_EQ(error, EINVAL);
    EXPECT_EQ(inside.openFile("fifo", &error), -1);
    EXPECT_EQ(FolderHandle::openRegular(inside.fd(), "fifo", &error), -1);
    pollfd waiting {signal[0], POLLIN, 0};
    EXPECT_EQ(::poll(&waiting, 1, 300), 0) << "the FIFO was opened";
    // Lets the writer go.
    const int reader = ::open(local(path("inside/fifo")).c_str(), O_RDONLY | O_NONBLOCK);
    ::waitpid(writer, nullptr, 0);
    ::close(reader);
    ::close(signal[0]);

    writeFile(path("inside/table"), "bytes");
    struct stat status { };
    const int fd = FolderHandle::openRegular(inside.fd(), "table", &error, &status);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(status.st_size, 5);
    ::close(fd);
}

// A tree far deeper than a path may be long goes whole, and a rule keeps what
// it must: a kept entry keeps the folders above it, the rest goes, and the
// first kept entry and the count are reported.
TEST_F(FolderHandleTest, DeepTreesGoWholeAndARuleKeepsWhatItMust)
{
    // In memory where there is a tmpfs: a disk with online discard takes
    // milliseconds for each folder removed.
    QTemporaryDir memory(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/orvane-XXXXXX")
                                                                   : QDir::tempPath() + QStringLiteral("/XXXXXX"));
    ASSERT_TRUE(memory.isValid());
    const FolderHandle shm = FolderHandle::open(local(memory.path()));
    ASSERT_EQ(shm.makeFolder("deep"), 0);
    int fd = ::openat(shm.fd(), "deep", O_RDONLY | O_DIRECTORY);
    for (int level = 0; level < 30000 && fd >= 0; ++level) {
        ::mkdirat(fd, "d", 0700);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    ASSERT_GE(fd, 0);
    ::close(fd);
    const FolderHandle::Removal deep = shm.removeTree("deep", {});
    EXPECT_EQ(deep.error, 0) << deep.failed;
    EXPECT_FALSE(shm.entry("deep").has_value());

    const FolderHandle inside = FolderHandle::open(local(path("inside")));

    writeFile(path("inside/tree/one/a.txt"), "a");
    writeFile(path("inside/tree/two/b.txt"), "longer");
    writeFile(path("inside/tree/c.txt"), "longer");
    writeFile(path("inside/tree/z.txt"), "z");
    // Keeps files of one byte.
    const auto rule = [](const struct stat &entry) { return entry.st_size != 1 || !S_ISREG(entry.st_mode); };
    const FolderHandle::Removal kept = inside.removeTree("tree", rule);
    EXPECT_EQ(kept.error, 0) << kept.failed;
    EXPECT_EQ(kept.kept, 2u);
    EXPECT_EQ(kept.firstKept, "tree/z.txt");
    EXPECT_EQ(
        QDir(path("inside/tree")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList {"one", "z.txt"}));
    EXPECT_EQ(QDir(path("inside/tree/one")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {"a.txt"});
}

// A folder that cannot be listed is reported with the real cause: with no
// descriptor left that is "too many open files", not "not empty".
TEST_F(FolderHandleTest, AListingThatFailsSaysWhy)
{
    writeFile(path("inside/tree/sub/file"), "x");
    const FolderHandle inside = FolderHandle::open(local(path("inside")));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // One descriptor left: enough to open the tree, none to list it.
        const int spare = ::dup(0);
        ::close(spare);
        const struct rlimit few {
            rlim_t(spare + 1), rlim_t(spare + 1)
        };
        ::setrlimit(RLIMIT_NOFILE, &few);
        const FolderHandle::Removal removal = inside.removeTree("tree", {});
        _exit(removal.error == EMFILE && removal.failed == "tree" ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(QFileInfo::exists(path("inside/tree/sub/file")));
}

// With `like`, a written file gets the owner and mode of the file it stands
// for, exactly, whatever the umask.
TEST_F(FolderHandleTest, AWrittenFileCanTakeTheOwnerAndModeOfAnother)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const FolderHandle inside = FolderHandle::open(local(path("inside")));
    struct stat like { };
    like.st_uid = 4242;
    like.st_gid = 4343;
    like.st_mode = S_IFREG | 0604;
    EXPECT_EQ(inside.writeFile("copy.aml", "bytes", 0644, true, &like), 0);
    struct stat written { };
    ASSERT_EQ(::lstat(local(path("inside/copy.aml")).c_str(), &written), 0);
    EXPECT_EQ(written.st_uid, 4242u);
    EXPECT_EQ(written.st_gid, 4343u);
    EXPECT_EQ(written.st_mode & 07777, 0604u);
    EXPECT_EQ(readFile(path("inside/copy.aml")), QByteArray("bytes"));
}

// A copy is the source's whole content from its start, wherever the source's
// own offset stands, also from a file of the kernel's that reports no size. A
// name already taken, by a file or a link, is refused and left as it is; a
// copy that fails, reading or writing, leaves nothing and says which failed.
TEST_F(FolderHandleTest, ACopyIsTheWholeSourceAndReplacesNothing)
{
    QByteArray big(300000, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 % 251);
    writeFile(path("outside/big"), big);
    writeFile(path("inside/taken"), "old");
    link("outside/precious", "inside/linked");
    const FolderHandle inside = FolderHandle::open(local(path("inside")));
    const int source = ::open(local(path("outside/big")).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(source, 0);
    ASSERT_EQ(::lseek(source, 1000, SEEK_SET), 1000);

    bool sourceFailed = true;
    EXPECT_EQ(inside.copyFile("copy", source, 0600, &sourceFailed), 0);
    EXPECT_FALSE(sourceFailed);
    EXPECT_EQ(readFile(path("inside/copy")), big);
    struct stat copied { };
    ASSERT_EQ(::lstat(local(path("inside/copy")).c_str(), &copied), 0);
    EXPECT_EQ(copied.st_mode & 0777, 0600u);

    EXPECT_EQ(inside.copyFile("taken", source), EEXIST);
    EXPECT_EQ(inside.copyFile("linked", source), EEXIST);
    EXPECT_EQ(readFile(path("inside/taken")), QByteArray("old"));
    EXPECT_EQ(readFile(path("outside/precious")), QByteArray("precious"));
    EXPECT_TRUE(QFileInfo(path("inside/linked")).isSymLink());

    const int kernels = ::open("/proc/version", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(kernels, 0);
    EXPECT_EQ(inside.copyFile("version", kernels), 0);
    ::close(kernels);
    QFile version(QStringLiteral("/proc/version"));
    ASSERT_TRUE(version.open(QIODevice::ReadOnly));
    EXPECT_EQ(readFile(path("inside/version")), version.readAll());

    const int folder = ::open(local(path("outside")).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_EQ(inside.copyFile("from-folder", folder, 0644, &sourceFailed), EISDIR);
    EXPECT_TRUE(sourceFailed);
    ::close(folder);
    int tooLarge = 0;
    {
        const orvane::test::FileSizeLimit fullDisk(4096);
        tooLarge = inside.copyFile("too-large", source, 0644, &sourceFailed);
    }
    ::close(source);
    EXPECT_EQ(tooLarge, EFBIG);
    EXPECT_FALSE(sourceFailed);
    EXPECT_EQ(inside.entries(), (std::vector<std::string> {"copy", "linked", "taken", "version"}));
}
