#include "CompareFixture.h"
#include "windows/editor/ToolPanel.h"

#include "app/EditorWindow.h"
#include "app/Orvane.h"
#include "app/WindowRegistry.h"
#include "editor/control/CodeEditField.h"
#include "support/AcpiFixture.h"
#include "windows/editor/EditorWindows.h"
#include "windows/editor/TempBundle.h"
#include "windows/install/InstallWindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

// Opening makes the scratch folders and keeps what they hold; `user` is the
// home folder's name, blank and quote included.
TEST_F(CompareTest, OpeningMakesTheScratchFoldersAndKeepsTheirFiles)
{
    EXPECT_EQ(window->user, QStringLiteral("Ann O'Neil home"));
    EXPECT_EQ(entries(scratch(1)), QStringList());
    EXPECT_EQ(entries(scratch(2)), QStringList());
    writeFile(scratch(2) + QStringLiteral("/dsdt.dsl"), "kept");
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    window = static_cast<Compare *>(WindowRegistry::shared(QStringLiteral("Compare")));
    EXPECT_EQ(readFile(scratch(2) + QStringLiteral("/dsdt.dsl")), "kept");
    EXPECT_TRUE(QFileInfo(scratch(1)).isDir());
}

// Emptying a folder removes what is inside, links without following them.
TEST_F(CompareTest, DeleteFilesFromFolderEmptiesItAndFollowsNoLink)
{
    const QString folder = w(QStringLiteral("DSDTFiles"));
    const QString outside = QDir(documents.path()).filePath(QStringLiteral("precious.dsl"));
    writeFile(outside, "precious");
    writeFile(folder + QStringLiteral("/DSLBackup/dsdt.dsl"), "backup");
    writeFile(folder + QStringLiteral("/dsdt.aml"), "aml");
    QFile::link(documents.path(), folder + QStringLiteral("/link"));
    window->DeleteFilesFromFolder(folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(entries(folder), QStringList());
    EXPECT_EQ(readFile(outside), "precious");
}

// Install opens the installer when editor 1's scratch table exists, whatever
// DSDTFiles holds; otherwise it says there is nothing to install.
TEST_F(CompareTest, InstallLooksForEditorOnesScratchTable)
{
    registerInstallWindows();
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.aml")), "aml");
    window->install();
    EXPECT_EQ(WindowRegistry::findShared(QStringLiteral("Installdsdt")), nullptr);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].message.message, QStringLiteral("Can´t find a dsdt.aml file to install."));
    EXPECT_EQ(dialogs.shown[0].message.explanation,
        QStringLiteral("You have to compile first a DSDT file, check the help to get more information. "));

    QFile::remove(w(QStringLiteral("DSDTFiles/dsdt.aml")));
    writeFile(scratch(1) + QStringLiteral("/dsdt.aml"), "aml");
    window->install();
    QWidget *installer = WindowRegistry::findShared(QStringLiteral("Installdsdt"));
    ASSERT_NE(installer, nullptr);
    EXPECT_TRUE(installer->isVisible());
    EXPECT_EQ(dialogs.shown.size(), 1);
}

// Extraction puts the machine's table in editor 1 and DSDTFiles/dsdt.dsl; with
// no table neither changes and the steps' output opens in a new editor window.
TEST_F(CompareTest, ExtractFillsEditorOneOrReportsInANewEditor)
{
    registerEditorWindows();
    orvane::test::AcpiFixture fixture;
    window->extract();
    EXPECT_TRUE(window->code->Text().contains(QStringLiteral("Name (AAAA, One)")));
    EXPECT_TRUE(readFile(w(QStringLiteral("DSDTFiles/dsdt.dsl"))).contains("Name (AAAA, One)"));
    EXPECT_TRUE(dialogs.shown.isEmpty());

    fixture.removeTables();
    window->code->setText(QStringLiteral("kept"));
    QFile::remove(w(QStringLiteral("DSDTFiles/dsdt.dsl")));
    window->extract();
    EXPECT_EQ(window->code->Text(), QStringLiteral("kept"));
    EXPECT_FALSE(QFileInfo::exists(w(QStringLiteral("DSDTFiles/dsdt.dsl"))));
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Compile error, check output window for details.  ")));
    const QList<QWidget *> editors = WindowRegistry::openWindows(QStringLiteral("Window1"));
    ASSERT_EQ(editors.size(), 1);
    EXPECT_EQ(editors[0]->windowTitle(), QStringLiteral("Editor"));
    EXPECT_FALSE(EditorWindow::of(editors[0])->codeText().isEmpty());
}

// Backup .dsl speaks with the window's own texts; Backup .aml and Backup all
// are the application's: Backup all copies DSDTFiles into the chosen folder
// before emptying it.
TEST_F(CompareTest, BackupsCopyTheWorkingFiles)
{
    Orvane app;
    registerInstallWindows();
    window->backupdsl();
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.dsl")), "source");
    window->backupdsl();
    EXPECT_EQ(readFile(w(QStringLiteral("DSDTFiles/DSLBackup/dsdt.dsl"))), "source");
    // The name dialog comes up modally; closed, it copies nothing.
    QTimer::singleShot(0, [] {
        for (QWidget *dialog : WindowRegistry::openWindows(QStringLiteral("backupdsldialog")))
            dialog->close();
    });
    window->backupdsl();
    const struct {
        QString message, explanation;
    } said[] = {
        {QStringLiteral("Dsdt.dsl file doesn´t exists."),
            QStringLiteral("Create a dsdt file first extracting your DSDT or opening a DSDT file.")},
        {QStringLiteral("File saved as backup copy.."),
            QStringLiteral("You can find it under ") + w(QStringLiteral("DSDTFiles/DSLBackup"))
                + QStringLiteral(" or under Tools>DSDT files folder for fast access.")},
        {QStringLiteral("Ya existe una copia de dsdt.dsl"), QStringLiteral("Select a new name for the file.")},
    };
    ASSERT_EQ(dialogs.shown.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dialogs.shown[i].message.message, said[i].message);
        EXPECT_EQ(dialogs.shown[i].message.explanation, said[i].explanation);
    }
    EXPECT_EQ(entries(w(QStringLiteral("DSDTFiles/DSLBackup"))), QStringList {QStringLiteral("dsdt.dsl")});

    window->backupaml();
    EXPECT_EQ(dialogs.shown.last().message.message, QStringLiteral("Dsdt.aml doesn´t exists."));

    const QString target = QDir(documents.path()).filePath(QStringLiteral("Mine.backup"));
    dialogs.files = {target};
    window->backupall();
    EXPECT_EQ(readFile(target + QStringLiteral("/DSDTFiles/dsdt.dsl")), "source");
    EXPECT_EQ(entries(w(QStringLiteral("DSDTFiles"))), QStringList());
}

// Opening reads the saved colours into both editors; a file without a number
// gives black, and missing files keep the form's white and black.
TEST_F(CompareTest, OpeningAppliesTheSavedColoursToBothEditors)
{
    TempBundle bundle;
    struct Case {
        const char *back; // nullptr: no file
        const char *text;
        QColor background, foreground;
    };
    const Case cases[] = {
        {"16777215", "0", QColor(255, 255, 255), QColor(0, 0, 0)},
        {"&hFCFD95", "", QColor(252, 253, 149), QColor(0, 0, 0)},
        {"&h102030", "255", QColor(0x10, 0x20, 0x30), QColor(0, 0, 255)},
        {nullptr, nullptr, QColor(255, 255, 255), QColor(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.back ? c.back : "no files");
        QFile::remove(bundle.path(QStringLiteral("Backcolor")));
        QFile::remove(bundle.path(QStringLiteral("Textcolor")));
        if (c.back) {
            bundle.write(QStringLiteral("Backcolor"), c.back);
            bundle.write(QStringLiteral("Textcolor"), c.text);
        }
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window = static_cast<Compare *>(WindowRegistry::shared(QStringLiteral("Compare")));
        for (CodeEditField *editor : {window->code, window->code1}) {
            EXPECT_EQ(editor->BackColor(), c.background);
            EXPECT_EQ(editor->TextColor(), c.foreground);
        }
        EXPECT_EQ(window->panel->backcol->text(), QString::fromLatin1(c.back ? c.back : ""));
    }
}
