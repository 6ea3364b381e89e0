#include "platform/folders/FolderHandle.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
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
