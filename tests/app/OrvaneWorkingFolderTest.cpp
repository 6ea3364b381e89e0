#include "PipelineFixture.h"

#include "platform/WorkingFolder.h"
#include "support/OutsideFolder.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

TEST_F(PipelineTest, FirstStartPreparesTheWorkingFolderAndCopiesTheTables)
{
    EXPECT_EQ(app.user, QDir::home().dirName());
    for (const char *folder : {"DSDTFiles", "DraggedTEMP"})
        EXPECT_TRUE(QFileInfo(w(QLatin1String(folder))).isDir()) << folder;
    for (const char *tool : {"iasl", "dump.sh"}) {
        const QString copy = w(QLatin1String(tool));
        EXPECT_TRUE(QFileInfo(copy).isExecutable()) << tool;
        EXPECT_EQ(readFile(copy), readFile(WorkingFolder::resource(QLatin1String(tool)))) << tool;
    }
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

// Any process of the user can replace the copies of iasl and dump.sh in the
// working folder, and the programs the program starts share its kept
// administrator authorization: it runs neither copy, nor a program found
// through PATH, whether it extracts, opens a table or compiles.
TEST_F(PipelineTest, TheUsersCopiesOfTheToolsAreNeverRun)
{
    const QString marker = home.path() + QStringLiteral("/replaced copy ran");
    const QByteArray replaced = "#!/bin/sh\ntouch '" + QFile::encodeName(marker) + "'\nexit 0\n";
    for (const char *tool : {"iasl", "dump.sh"}) {
        QFile::remove(w(QLatin1String(tool)));
        writeFile(w(QLatin1String(tool)), replaced);
        QFile::setPermissions(w(QLatin1String(tool)), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", w().toLocal8Bit());

    app.extract();
    dialogs.files = {fixture.amlPath()};
    app._FileOpenaml_Action();
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.dsl")), orvane::test::AcpiFixture::kAsl);
    app.openEditorWindow(QString(), QString::fromLatin1(orvane::test::AcpiFixture::kAsl));
    app._ToolsDSDTCompile_Action();
    qputenv("PATH", path);

    EXPECT_FALSE(QFile::exists(marker));
    ASSERT_EQ(editors().size(), 3);
    for (QWidget *editor : editors())
        EXPECT_TRUE(textOf(editor).contains(QStringLiteral("Name (AAAA, One)"))) << editor->windowTitle().toStdString();
    EXPECT_EQ(readFile(w(QStringLiteral("DSDTFiles/dsdt.aml"))), fixture.aml);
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

namespace {

struct PlantedLink {
    const char *place; // where the link stands, relative to the working folder
    const char *target; // what it points at, relative to the outside folder
    std::function<void()> prepare;
    std::function<void()> act;
    bool refused; // a message names the link; otherwise it is replaced
};

} // namespace

// A link planted at each place the program writes in the working folder: the
// folder it points at keeps what it held, and the step either names the link
// in a message or puts a real file or folder in its place.
TEST_F(PipelineTest, WritesInTheWorkingFolderNeverFollowALink)
{
    const QString asl = QString::fromLatin1(orvane::test::AcpiFixture::kAsl);
    const auto realFile = [this](const char *name) { writeFile(w(QLatin1String(name)), "working copy\n"); };
    const PlantedLink cases[] = {
        {"Acpitables/DSDT.aml", "DSDT.aml", nullptr, [this] { app.Event_Open(); }, false},
        {"Acpitables", "sub", nullptr, [this] { app.Event_Open(); }, false},
        {"iasl", "dsdt.aml", nullptr, [this] { app.Event_Open(); }, false},
        {"DSDTFiles/dsdt.dsl", "dsdt.dsl", [&] { app.openEditorWindow(QString(), asl); },
            [this] { app._ToolsDSDTCompile_Action(); }, false},
        {"DSDTFiles", ".", [&] { app.openEditorWindow(QString(), asl); }, [this] { app._ToolsDSDTCompile_Action(); },
            true},
        {"DSDTFiles/DSLBackup", "sub", [&] { realFile("DSDTFiles/dsdt.dsl"); },
            [this] { app._BackupBackupdsl_Action(); }, true},
        {"DSDTFiles/AMLBackup", "sub", [&] { realFile("DSDTFiles/dsdt.aml"); },
            [this] { app._BackupBackupaml_Action(); }, true},
        {"DSDTFiles/ImportedAML", ".", [this] { dialogs.files = {fixture.amlPath()}; },
            [this] { app._FileOpenaml_Action(); }, true},
        {"DraggedTEMP", ".", nullptr, [this] { app.Event_OpenDocument(fixture.amlPath()); }, true},
        {"DSDTFiles", "sub", [this] { dialogs.files = {home.path() + QStringLiteral("/all.backup")}; },
            [this] { app._BackupBackupall_Action(); }, true},
    };
    for (const PlantedLink &c : cases) {
        SCOPED_TRACE(c.place);
        orvane::test::OutsideFolder outside;
        const auto before = outside.content();
        const QString place = w(QLatin1String(c.place));
        if (QFileInfo(place).isDir())
            ASSERT_TRUE(QDir(place).removeRecursively());
        else
            QFile::remove(place);
        ASSERT_TRUE(QFile::link(outside.file(QLatin1String(c.target)), place));
        dialogs.shown.clear();
        if (c.prepare)
            c.prepare();
        c.act();

        EXPECT_EQ(outside.content(), before);
        bool named = false;
        for (const auto &shown : dialogs.shown)
            named = named || (shown.text + shown.message.message + shown.message.explanation).contains(place);
        EXPECT_EQ(named, c.refused);
        EXPECT_EQ(QFileInfo(place).isSymLink(), c.refused);

        QFile::remove(place);
        for (QWidget *editor : editors())
            delete editor;
        app.Event_Open();
    }
}
