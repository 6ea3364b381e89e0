#include "CompareFixture.h"

#include "editor/control/CodeEditField.h"
#include "platform/AuthorizationShell.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using Button = DialogService::Button;

namespace {

// A source with a character Mac Roman writes as one byte (´ is 0xAB).
QString source()
{
    return QString::fromUtf8(CompareTest::kSataAsl) + QString::fromUtf8("// Can\xc2\xb4t\n");
}

} // namespace

// Editor 2 compiles in DSDT2 alone: its text in Mac Roman, "Success!", and only
// its own timer armed, which reveals DSDT2 once and stops.
TEST_F(CompareTest, CompileEditorTwoInItsScratchFolderAndRevealIt)
{
    window->code->setText(QStringLiteral("editor 1"));
    window->code1->setText(source());
    window->BevelButton17->click();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(outputTitle(), QStringLiteral("Success!"));
    const QByteArray written = readFile(scratch(2) + QStringLiteral("/dsdt.dsl"));
    EXPECT_TRUE(written.endsWith("// Can\xABt\n"));
    EXPECT_TRUE(QFile::exists(scratch(2) + QStringLiteral("/dsdt.aml")));
    EXPECT_EQ(entries(scratch(1)), QStringList());
    EXPECT_TRUE(window->timerwindow1->isActive());
    EXPECT_FALSE(window->timerwindow->isActive());

    // Fired early rather than waited for.
    window->timerwindow1->setInterval(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.revealed.isEmpty(); }, 2000));
    EXPECT_EQ(desktop.revealed, QStringList {scratch(2)});
    EXPECT_FALSE(window->timerwindow1->isActive());
}

// A broken source: the compile error with iasl's status, then "Error"; no
// timer. Empty editors get their own messages and write nothing.
TEST_F(CompareTest, FailedAndEmptyCompilesAndSaves)
{
    window->code->setText(QStringLiteral("DefinitionBlock (\"\", \"DSDT\", 2, \"A\", \"B\", 1) { Device ("));
    window->BevelButton8->click();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Compile error, check output window for details.  ")));
    EXPECT_EQ(outputTitle(), QStringLiteral("Error"));
    EXPECT_FALSE(window->timerwindow->isActive());

    dialogs.shown.clear();
    window->BevelButton17->click();
    window->BevelButton19->click();
    EXPECT_EQ(dialogs.texts(),
        (QStringList {QStringLiteral("Nothing to compile!"), QStringLiteral("Nothing to save / Nada que salvar!")}));
    EXPECT_EQ(entries(scratch(2)), QStringList());
}

// An editor's scratch dsdt.dsl that cannot be written (a folder in its place)
// after a good compile: "Can´t write …" in a message and in the output window,
// and no earlier table stays beside it. A scratch folder that cannot be made
// is said the same way.
TEST_F(CompareTest, AnUnwritableSourceLeavesNoTable)
{
    window->code1->setText(source());
    window->BevelButton17->click();
    const QString dsl = scratch(2) + QStringLiteral("/dsdt.dsl");
    ASSERT_TRUE(QFile::exists(scratch(2) + QStringLiteral("/dsdt.aml")));
    QFile::remove(dsl);
    QDir().mkpath(dsl);
    window->timerwindow1->stop();

    window->BevelButton17->click();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Can´t write ") + dsl))
        << dialogs.texts()[0].toStdString();
    EXPECT_EQ(entries(scratch(2)), QStringList {QStringLiteral("dsdt.dsl")});
    EXPECT_FALSE(window->timerwindow1->isActive());
    EXPECT_EQ(outputTitle(), QStringLiteral("Error"));
    EXPECT_EQ(outputText(), dialogs.texts()[0]);

    window->code->setText(source());
    window->BevelButton8->click();
    window->timerwindow->stop();
    ASSERT_EQ(outputTitle(), QStringLiteral("Success!"));
    ASSERT_TRUE(QDir(scratch(2)).removeRecursively());
    writeFile(scratch(2), "not a folder");
    dialogs.shown.clear();
    window->BevelButton17->click();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Can´t write ") + dsl))
        << dialogs.texts()[0].toStdString();
    EXPECT_EQ(outputTitle(), QStringLiteral("Error"));
    EXPECT_EQ(outputText(), dialogs.texts()[0]);
}

// Save .dsl writes the editor's text where the user chooses, a new text as
// UTF-8; cancelling writes nothing.
TEST_F(CompareTest, SaveWritesTheEditorsText)
{
    window->code->setText(source());
    const QString path = QDir(documents.path()).filePath(QStringLiteral("saved.dsl"));
    window->BevelButton16->click();
    EXPECT_FALSE(QFile::exists(path));
    dialogs.files = {path};
    window->BevelButton16->click();
    EXPECT_TRUE(readFile(path).endsWith("// Can\xC2\xB4t\n"));
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// A loaded document is saved back in the encoding it was read in.
TEST_F(CompareTest, SaveKeepsALoadedDocumentsEncoding)
{
    for (const QByteArray &bytes : {QByteArray("// Can\xABt\rScope (_SB) {}\r"), QByteArray("// Can\xC2\xB4t\n")}) {
        const QString loaded = QDir(documents.path()).filePath(QStringLiteral("loaded.dsl"));
        const QString saved = QDir(documents.path()).filePath(QStringLiteral("saved.dsl"));
        writeFile(loaded, bytes);
        dialogs.files = {loaded};
        window->BevelButton14->click();
        dialogs.files = {saved};
        window->BevelButton16->click();
        EXPECT_EQ(readFile(saved), bytes);
    }
}

// Erase Files keeps the backups and removes the scratch folders; Cancel
// erases nothing; a compile afterwards makes its folder again.
TEST_F(CompareTest, EraseKeepsBackupsAndCompileStillWorks)
{
    writeFile(w(QStringLiteral("DSDTFiles/DSLBackup/dsdt.dsl")), "backup");
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.aml")), "aml");
    dialogs.buttons = {Button::Cancel};
    window->_EditEraseFiles_Action();
    EXPECT_FALSE(window->tmPoller->isActive());
    EXPECT_TRUE(QFile::exists(w(QStringLiteral("DSDTFiles/dsdt.aml"))));

    window->authSh->SetElevationHelper(QString());
    EXPECT_FALSE(window->_EditEraseFiles_Action());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->tmPoller->isActive(); }, 5000));
    EXPECT_EQ(entries(w(QStringLiteral("DSDTFiles"))), QStringList {QStringLiteral("DSLBackup")});

    window->code->setText(source());
    window->compile();
    EXPECT_EQ(outputTitle(), QStringLiteral("Success!"));
    EXPECT_TRUE(QFile::exists(scratch(1) + QStringLiteral("/dsdt.aml")));
}

// Tools > Compile DSDT, called directly: editor 1 through the working
// dsdt.dsl, no reveal; without that file, saved there first, then compiled in DSDT1.
TEST_F(CompareTest, ToolsCompileUsesTheWorkingFile)
{
    window->code->setText(source());
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.dsl")), "old");
    EXPECT_TRUE(window->_ToolsDSDTCompile_Action());
    EXPECT_EQ(outputTitle(), QStringLiteral("Success!"));
    EXPECT_TRUE(readFile(w(QStringLiteral("DSDTFiles/dsdt.dsl"))).endsWith("// Can\xABt\n"));
    EXPECT_FALSE(window->timerwindow->isActive());

    QFile::remove(w(QStringLiteral("DSDTFiles/dsdt.dsl")));
    dialogs.files = {w(QStringLiteral("DSDTFiles/dsdt.dsl"))};
    EXPECT_TRUE(window->_ToolsDSDTCompile_Action());
    EXPECT_EQ(dialogs.shown[0].message.message, QStringLiteral("You must save the file."));
    EXPECT_TRUE(QFile::exists(w(QStringLiteral("DSDTFiles/dsdt.dsl"))));
    EXPECT_TRUE(QFile::exists(scratch(1) + QStringLiteral("/dsdt.aml")));
    EXPECT_TRUE(window->timerwindow->isActive());
}

// Erase Files from the compare window refuses a link in place of DSDTFiles,
// naming it, and erases nothing through it.
TEST_F(CompareTest, EraseRefusesALinkedDSDTFiles)
{
    QTemporaryDir outside;
    writeFile(QDir(outside.path()).filePath(QStringLiteral("dsdt.dsl")), "elsewhere");
    const QString files = w(QStringLiteral("DSDTFiles"));
    QDir(files).removeRecursively();
    ASSERT_TRUE(QFile::link(outside.path(), files));
    window->_EditEraseFiles_Action();
    EXPECT_EQ(dialogs.texts().value(1),
        QStringLiteral("Stopped: ") + files + QStringLiteral(" is a link; nothing was erased."));
    EXPECT_EQ(readFile(QDir(outside.path()).filePath(QStringLiteral("dsdt.dsl"))), QByteArray("elsewhere"));
    EXPECT_FALSE(window->tmPoller->isActive());
}

// Each editor's table is its source's: the success names it in the editor's
// scratch folder, and a failed compile after it takes it away, so Install
// finds none.
TEST_F(CompareTest, AFailedCompileTakesTheEditorsEarlierTableAway)
{
    window->code->setText(source());
    window->BevelButton8->click();
    const QString aml = scratch(1) + QStringLiteral("/dsdt.aml");
    ASSERT_TRUE(QFile::exists(aml));
    EXPECT_TRUE(outputText().contains(QStringLiteral("AML Output:    ") + aml)) << outputText().toStdString();
    EXPECT_FALSE(outputText().contains(QStringLiteral(".compile-")));

    window->code->setText(QStringLiteral("DefinitionBlock (\"\", \"DSDT\", 2, \"A\", \"B\", 1) { Device ("));
    window->BevelButton8->click();
    EXPECT_EQ(outputTitle(), QStringLiteral("Error"));
    EXPECT_EQ(entries(scratch(1)), QStringList {QStringLiteral("dsdt.dsl")});
    dialogs.shown.clear();
    window->install();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].message.message, QStringLiteral("Can´t find a dsdt.aml file to install."));
}
