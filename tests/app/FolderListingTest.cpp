#include "app/FolderListing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

// Every entry whose last four characters are the extension in any case, hidden
// ones too, under its full name and in one order whatever the case; nothing
// shorter or merely containing the extension.
TEST(FolderListing, ListsEntriesEndingInTheExtensionSortedWithoutCase)
{
    QTemporaryDir dir;
    for (const char *name :
        {"fix.dsl", "Battery.DSL", ".h.dsl", "a.dsl.txt", "notes.txt", "dsl", "b.Dsl", "B.dsl", "x.aml", "zeta.dsl"})
        touch(dir.filePath(QLatin1String(name)));
    QDir(dir.path()).mkdir(QStringLiteral("Sub.dsl"));

    EXPECT_EQ(FolderListing::names(dir.path(), QStringLiteral(".dsl")),
        (QStringList {".h.dsl", "B.dsl", "b.Dsl", "Battery.DSL", "fix.dsl", "Sub.dsl", "zeta.dsl"}));
    EXPECT_EQ(FolderListing::names(dir.path(), QStringLiteral(".AML")), QStringList {"x.aml"});
}

TEST(FolderListing, MissingFolderListsNothing)
{
    QTemporaryDir dir;
    EXPECT_TRUE(FolderListing::names(dir.filePath(QStringLiteral("absent")), QStringLiteral(".dsl")).isEmpty());
    touch(dir.filePath(QStringLiteral("file.dsl")));
    EXPECT_TRUE(FolderListing::names(dir.filePath(QStringLiteral("file.dsl")), QStringLiteral(".dsl")).isEmpty());
}
