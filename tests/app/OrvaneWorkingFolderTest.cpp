#include "PipelineFixture.h"

#include "platform/WorkingFolder.h"

#include <QDir>
#include <QFileInfo>

TEST_F(PipelineTest, FirstStartPreparesTheWorkingFolderAndRunsDumpScript)
{
    EXPECT_EQ(app.user, QDir::home().dirName());
    for (const char *folder : {"DSDTFiles", "DraggedTEMP"})
        EXPECT_TRUE(QFileInfo(w(QLatin1String(folder))).isDir()) << folder;
    for (const char *tool : {"iasl", "dump.sh"}) {
        const QString copy = w(QLatin1String(tool));
        EXPECT_TRUE(QFileInfo(copy).isExecutable()) << tool;
        EXPECT_EQ(readFile(copy), readFile(WorkingFolder::resource(QLatin1String(tool)))) << tool;
    }
    for (const char *snippets : {"Customcode", "Dsdt_hacks", "Dsdt_fixes"})
        EXPECT_TRUE(QFileInfo(WorkingFolder::resource(QLatin1String(snippets))).isDir()) << snippets;
    EXPECT_EQ(readFile(w(QStringLiteral("Acpitables/DSDT.aml"))), fixture.aml);
}

TEST_F(PipelineTest, EveryStartReplacesTheToolCopiesAndKeepsTheWork)
{
    writeFile(w(QStringLiteral("iasl")), "#!/bin/sh\nexit 0\n");
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.dsl")), "// work in progress\n");
    QFile::remove(w(QStringLiteral("Acpitables/DSDT.aml")));

    app.Event_Open();
    EXPECT_EQ(readFile(w(QStringLiteral("iasl"))), readFile(WorkingFolder::resource(QStringLiteral("iasl"))));
    EXPECT_TRUE(QFileInfo(w(QStringLiteral("iasl"))).isExecutable());
    EXPECT_EQ(readFile(w(QStringLiteral("DSDTFiles/dsdt.dsl"))), QByteArray("// work in progress\n"));
    EXPECT_TRUE(QFileInfo::exists(w(QStringLiteral("Acpitables/DSDT.aml"))));
}

TEST_F(PipelineTest, TheMakerFolderIsTheUsersOwnAndNotGroupWritable)
{
    ASSERT_TRUE(QDir(WorkingFolder::makerFolder()).removeRecursively());
    app.createlumerantfolder();
    const QFileInfo maker(WorkingFolder::makerFolder());
    ASSERT_TRUE(maker.isDir());
    EXPECT_EQ(maker.ownerId(), QFileInfo(home.path()).ownerId());
    EXPECT_FALSE(maker.permission(QFile::WriteGroup));
    EXPECT_FALSE(maker.permission(QFile::WriteOther));
}
