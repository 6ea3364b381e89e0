/*
 * Sets up symbolic links inside an isolated home and checks how RealFolder treats them when it
 * writes, opens and removes. A link at the file's own name is replaced in the working folder and
 * followed elsewhere, while a link in place of a folder on the way stops the operation.
 */
#include "platform/RealFolder.h"
#include "platform/WorkingFolder.h"
#include "support/IsolatedHome.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using orvane::test::readFile;
using orvane::test::writeFile;

// In the working folder a link at the file's name is replaced; a document the
// user keeps elsewhere is written through its link, as editors do.
TEST(RealFolder, ALinkIsReplacedInTheWorkingFolderAndFollowedElsewhere)
{
    orvane::test::IsolatedHome home;
    const QString target = home.path() + QStringLiteral("/target.dsl");
    writeFile(target, "target\n");
    const QString working = WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.dsl"));
    const QString elsewhere = home.path() + QStringLiteral("/docs/dsdt.dsl");
    ASSERT_TRUE(RealFolder::open(QFileInfo(working).path(), RealFolder::Make::Yes));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(elsewhere).path()));
    // Both links lead to the same file, so its content tells which of the writes below went
    // through a link.
    for (const QString &link : {working, elsewhere})
        ASSERT_TRUE(QFile::link(target, link));

    EXPECT_TRUE(RealFolder::writeFile(working, "working\n"));
    EXPECT_FALSE(QFileInfo(working).isSymLink());
    EXPECT_EQ(readFile(working), QByteArray("working\n"));
    // Checked before the second write, which is meant to change this file.
    EXPECT_EQ(readFile(target), QByteArray("target\n"));

    EXPECT_TRUE(RealFolder::writeFile(elsewhere, "saved\n"));
    EXPECT_TRUE(QFileInfo(elsewhere).isSymLink());
    EXPECT_EQ(readFile(target), QByteArray("saved\n"));
}

// A link on the way to a folder of the program's is named; nothing is made or
// removed behind it.
TEST(RealFolder, ALinkInPlaceOfAFolderIsRefusedByName)
{
    orvane::test::IsolatedHome home;
    const QString outside = home.path() + QStringLiteral("/outside");
    writeFile(outside + QStringLiteral("/dsdt.aml"), "kept");
    const QString working = WorkingFolder::path();
    ASSERT_TRUE(QDir().mkpath(working));
    ASSERT_TRUE(QFile::link(outside, working + QStringLiteral("/DSDTFiles")));

    // The link sits one level above the folder asked for. The error names the link itself, and the
    // refusal puts the requested folder in front of it.
    const RealFolder imported
        = RealFolder::open(working + QStringLiteral("/DSDTFiles/ImportedAML"), RealFolder::Make::Yes);
    EXPECT_FALSE(imported);
    EXPECT_TRUE(imported.isLinkRefused());
    EXPECT_EQ(imported.error(), working + QStringLiteral("/DSDTFiles is a link, not a folder"));
    EXPECT_EQ(imported.refusal(),
        QStringLiteral("Can´t write into ") + working + QStringLiteral("/DSDTFiles/ImportedAML: ") + imported.error());
    EXPECT_FALSE(RealFolder::removeFile(working + QStringLiteral("/DSDTFiles/dsdt.aml")));
    // One listing covers both attempts: no ImportedAML was made behind the link, and dsdt.aml was
    // not removed.
    EXPECT_EQ(
        QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {QStringLiteral("dsdt.aml")});
}
