/*
 * Runs the backup commands on real files below the folder w() and checks both what lies on disk
 * afterwards and what the user was told. Dialogs do not wait for a person: dialogs.files holds the
 * answers to file dialogs, one used up by each, and dialogs.shown records what came up, in order.
 * The name window for a second copy is the exception; it really opens and a timer operates it.
 */
#include "PipelineFixture.h"

#include "app/Translations.h"
#include "app/WindowRegistry.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Takes one explanation from each recorded dialog, file dialogs included, while texts() leaves
// file dialogs out. The two lists therefore line up only in tests that show nothing but messages.
QStringList explanations(const QList<orvane::test::ShownDialog> &shown)
{
    QStringList list;
    for (const auto &dialog : shown)
        list.append(dialog.message.explanation);
    return list;
}

} // namespace

// Three runs in a row: with no source, with a source not yet backed up, and with dsdt.dsl already
// in the backup folder. The source is changed before the third, so the contents tell the two
// copies apart.
TEST_F(PipelineTest, BackupDslCopiesTheSourceOnceUnderItsOwnName)
{
    app._BackupBackupdsl_Action();
    EXPECT_TRUE(QFileInfo(w(QStringLiteral("DSDTFiles/DSLBackup"))).isDir());
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.dsl")), "// source\n");
    EXPECT_TRUE(app._BackupBackupdsl_Action());
    EXPECT_EQ(readFile(w(QStringLiteral("DSDTFiles/DSLBackup/dsdt.dsl"))), QByteArray("// source\n"));
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.dsl")), "// changed\n");
    // The name dialog comes up modally; the user names the second copy.
    QTimer::singleShot(0, [] {
        // The zero timer fires inside the modal window's own event loop, so it has to be set
        // before the command that blocks there.
        const QList<QWidget *> open = WindowRegistry::openWindows(QStringLiteral("backupdsldialog"));
        ASSERT_EQ(open.size(), 1);
        open[0]->findChild<QLineEdit *>(QStringLiteral("Savetext3"))->setText(QStringLiteral("second"));
        open[0]->findChild<QPushButton *>(QStringLiteral("BevelButton1"))->click();
    });
    app._BackupBackupdsl_Action();
    // Only "second" was typed; the command adds the extension.
    EXPECT_EQ(readFile(w(QStringLiteral("DSDTFiles/DSLBackup/second.dsl"))), QByteArray("// changed\n"));

    // One text for each run: source missing, copy saved, name taken. The copy made under the new
    // name brings no further confirmation.
    EXPECT_EQ(dialogs.texts(), (QStringList {Translations::kDsdtdslFileDoesntExists(),
                                   Translations::kFileSavedAsBackupCopy(), Translations::kDsdtdslAlreadyExists()}));
    EXPECT_EQ(explanations(dialogs.shown),
        (QStringList {Translations::kCreateADsdtFileFirstExtractingYourDsdtOrOpeningADsdtFile(), QString(),
            Translations::kSelectANewNameForTheFile()}));
    for (const auto &dialog : dialogs.shown) {
        EXPECT_EQ(dialog.message.icon, MessageDialogSpec::Icon::Caution);
        EXPECT_EQ(dialog.message.actionCaption, Translations::kOk());
    }
    EXPECT_EQ(readFile(w(QStringLiteral("DSDTFiles/DSLBackup/dsdt.dsl"))), QByteArray("// source\n"));
}

TEST_F(PipelineTest, BackupAmlNeedsACompiledTable)
{
    // True comes back although there was no table to copy, so the result does not tell whether a
    // backup was made.
    EXPECT_TRUE(app._BackupBackupaml_Action());
    EXPECT_TRUE(entries(w(QStringLiteral("DSDTFiles/AMLBackup"))).isEmpty());
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.aml")), fixture.aml);
    app._BackupBackupaml_Action();
    EXPECT_EQ(readFile(w(QStringLiteral("DSDTFiles/AMLBackup/dsdt.aml"))), fixture.aml);
    EXPECT_EQ(
        dialogs.texts(), (QStringList {Translations::kDsdtamlDoesntExists(), Translations::kFileSavedAsBackupCopy()}));
    EXPECT_EQ(explanations(dialogs.shown),
        (QStringList {Translations::kCreateADsdtamlFirstExtractingopeningADsdtFileAndCompilingIt(),
            Translations::
                kYouCanFindItUnderLibrarydsdtdsdtfilesamlbackupUseToolsdsdtFilesFolderForAFastFilesLocation()}));
}

TEST_F(PipelineTest, ACopyThatFailsIsNeverConfirmed)
{
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.dsl")), "// source\n");
    // A file where the backup folder should be: the folder, and so the copy, cannot be made.
    writeFile(w(QStringLiteral("DSDTFiles/DSLBackup")), "in the way");
    app._BackupBackupdsl_Action();
    // The wording of the failure is left open; what counts is that exactly one message appears and
    // that it is not the confirmation.
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_NE(dialogs.texts().at(0), Translations::kFileSavedAsBackupCopy());
}

TEST_F(PipelineTest, BackupAllMovesDsdtFilesIntoTheChosenFolder)
{
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.dsl")), "// source\n");
    writeFile(w(QStringLiteral("DSDTFiles/DSLBackup/old.dsl")), "// old\n");
    writeFile(w(QStringLiteral("DSDTFiles/ImportedAML/dsdt.aml")), fixture.aml);

    EXPECT_FALSE(app._BackupBackupall_Action()); // cancelled
    EXPECT_EQ(entries(w(QStringLiteral("DSDTFiles"))), (QStringList {"DSLBackup", "ImportedAML", "dsdt.dsl"}));
    // A reference into the recorded list, which grows with each dialog, so it is read in full
    // before the next command runs.
    const FileDialogSpec &spec = dialogs.shown.at(0).file;
    EXPECT_EQ(spec.folder, w());
    EXPECT_EQ(spec.title, Translations::kSaveBackup());
    EXPECT_EQ(spec.prompt, Translations::kSelectANameForTheBackupFolder());
    EXPECT_EQ(spec.suggestedName, QStringLiteral("Untitled.backup"));

    dialogs.files = {w(QStringLiteral("Untitled.backup"))};
    // False here as well as after the cancel, so success shows only on disk: DSDTFiles remains as
    // an empty folder and its whole tree stands below Untitled.backup/DSDTFiles.
    EXPECT_FALSE(app._BackupBackupall_Action());
    EXPECT_TRUE(QFileInfo(w(QStringLiteral("DSDTFiles"))).isDir());
    EXPECT_TRUE(entries(w(QStringLiteral("DSDTFiles"))).isEmpty());
    EXPECT_EQ(readFile(w(QStringLiteral("Untitled.backup/DSDTFiles/dsdt.dsl"))), QByteArray("// source\n"));
    EXPECT_EQ(readFile(w(QStringLiteral("Untitled.backup/DSDTFiles/DSLBackup/old.dsl"))), QByteArray("// old\n"));
    EXPECT_EQ(readFile(w(QStringLiteral("Untitled.backup/DSDTFiles/ImportedAML/dsdt.aml"))), fixture.aml);
    EXPECT_EQ(dialogs.texts(), QStringList());

    // With its files moved away, the program behaves as if no source had ever been extracted.
    app._BackupBackupdsl_Action();
    EXPECT_EQ(dialogs.texts(), QStringList {Translations::kDsdtdslFileDoesntExists()});
}

// The backup goes into a DSDTFiles folder below the chosen place, so choosing W would make source
// and target the same folder. Each refusal must come before anything is removed, or the only copy
// would be lost.
TEST_F(PipelineTest, BackupAllDeletesNothingUnlessTheCopyIsSafe)
{
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.dsl")), "// source\n");
    // Inside DSDTFiles, W itself (its DSDTFiles is the source), and a place that cannot be made.
    dialogs.files = {w(QStringLiteral("DSDTFiles/Untitled.backup")), w(), w(QStringLiteral("iasl/Untitled.backup"))};
    for (int i = 0; i < 3; ++i)
        app._BackupBackupall_Action();
    ASSERT_EQ(dialogs.texts().size(), 3);
    // The place that cannot be made is named with the system's reason.
    EXPECT_EQ(dialogs.texts().at(2), QStringLiteral("The backup could not be made: ")
                                         + w(QStringLiteral("iasl/Untitled.backup"))
                                         + QStringLiteral(": Not a directory"));
    EXPECT_EQ(readFile(w(QStringLiteral("DSDTFiles/dsdt.dsl"))), QByteArray("// source\n"));
    EXPECT_EQ(entries(w(QStringLiteral("DSDTFiles"))), QStringList {"dsdt.dsl"});
}
