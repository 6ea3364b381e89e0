#include "ShellFixture.h"

#include "app/FileTypes1.h"
#include "app/Menubar1.h"
#include "app/Orvane.h"
#include "app/WindowRegistry.h"
#include "editor/control/CodeEditField.h"
#include "platform/WorkingFolder.h"
#include "windows/panel/AboutWindow.h"
#include "windows/panel/hacksfixes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using Kind = orvane::test::ShownDialog::Kind;

namespace {
const QStringList kHandlerOrder = {
    "FileNew",
    "AppleAbout",
    "ToolsExtractDSDT",
    "ToolsDSDTCompile",
    "FileOpendsl",
    "BackupBackupdsl",
    "BackupBackupaml",
    "FileOpenaml",
    "toolsFilesFolder",
    "BackupBackupall",
    "Windowsetvisible",
    "EditEraseFiles",
    "ToolsDSDTInstall",
    "Close",
    "FileClose",
    "Orvanehelp",
    "FileQuit",
    "updateOrvane",
};
} // namespace

// The start routine makes the file types and the application object, binds the
// eighteen handlers in order before the main panel opens, and opens it.
TEST(StartRoutine, BindsEveryHandlerBeforeTheFirstWindowOpens)
{
    QStringList boundWhenPanelOpened;
    WindowRegistry::registerClass(QStringLiteral("Floatingleft"), [&boundWhenPanelOpened] {
        boundWhenPanelOpened = App()->menuHandlerNames();
        return new QWidget;
    });
    EXPECT_EQ(FileTypes1::Acpicodedsl(), nullptr);
    std::unique_ptr<Orvane> app(Orvane::Start());
    EXPECT_EQ(App(), app.get());
    EXPECT_EQ(boundWhenPanelOpened, kHandlerOrder);
    EXPECT_EQ(WindowRegistry::openWindows(QStringLiteral("Floatingleft")).size(), 1);
    ASSERT_NE(FileTypes1::Acpicodeaml(), nullptr);
    EXPECT_EQ(FileTypes1::Acpicodeaml()->name, QStringLiteral("Acpicode/aml"));
    EXPECT_EQ(FileTypes1::Acpicodedsl()->macType, QStringLiteral("dsl "));
    EXPECT_EQ(FileTypes1::Acpicodedsl()->dialogFilter(), QStringLiteral("Acpicode/dsl (*.dsl)"));
    EXPECT_EQ(app->Wnumber, 0);
    EXPECT_TRUE(app->user.isEmpty());
    // Handlers for items the bar does not hold are bound all the same.
    bool found = false;
    app->HandleMenuCommand(QStringLiteral("fileclose"), &found);
    EXPECT_TRUE(found);

    delete WindowRegistry::findShared(QStringLiteral("Floatingleft"));
    app.reset();
    EXPECT_EQ(App(), nullptr);
    WindowRegistry::clear();
    FileTypes1::release();
}

// Handler results as the dispatch sees them; erase does nothing at the
// application level.
TEST_F(ShellFixture, ApplicationHandlersAnswerAsTheMenuExpects)
{
    EXPECT_FALSE(app->HandleMenuCommand(QStringLiteral("EditEraseFiles")));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(app->HandleMenuCommand(QStringLiteral("toolsFilesFolder")));
    // The working folder itself, not its DSDTFiles.
    EXPECT_EQ(desktop.revealed, QStringList {WorkingFolder::path()});
    EXPECT_TRUE(desktop.revealed.first().endsWith(QStringLiteral("Lumerant/DSDT")));

    // A desktop that cannot open it: the user is told which folder to open.
    desktop.refuse = true;
    EXPECT_TRUE(app->HandleMenuCommand(QStringLiteral("toolsFilesFolder")));
    EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("The desktop could not open ") + WorkingFolder::path()
                                            + QStringLiteral(".\n\nOpen it by hand.")});
}

// Install with a compiled dsdt.aml opens the installer and says nothing;
// without one it cautions and opens nothing.
TEST_F(ShellFixture, InstallNeedsACompiledTable)
{
    EXPECT_TRUE(app->HandleMenuCommand(QStringLiteral("ToolsDSDTInstall")));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].message.message, QStringLiteral("Can´t find a dsdt.aml file to install."));
    EXPECT_EQ(dialogs.shown[0].message.explanation,
        QStringLiteral("You have to compile first a DSDT file, check the help to get more information. "));
    EXPECT_EQ(dialogs.shown[0].message.actionCaption, QStringLiteral("Ok"));
    EXPECT_EQ(dialogs.shown[0].message.icon, MessageDialogSpec::Icon::Caution);
    EXPECT_EQ(WindowRegistry::findShared(QStringLiteral("Installdsdt")), nullptr);

    writeWorking(QStringLiteral("DSDTFiles/dsdt.aml"), "AML");
    EXPECT_TRUE(app->HandleMenuCommand(QStringLiteral("ToolsDSDTInstall")));
    EXPECT_EQ(dialogs.shown.size(), 1);
    QWidget *installer = WindowRegistry::findShared(QStringLiteral("Installdsdt"));
    ASSERT_NE(installer, nullptr);
    EXPECT_TRUE(installer->isVisible());
    EXPECT_EQ(installer->windowTitle(), QStringLiteral("Install DSDT"));
}

// Main pane brings the open panel forward, and opens a fresh one once closed;
// the help window is one window until closed.
TEST_F(ShellFixture, MainPaneAndHelpReuseTheirOpenWindow)
{
    QWidget *panel = WindowRegistry::findShared(QStringLiteral("Floatingleft"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(app->HandleMenuCommand(QStringLiteral("Windowsetvisible")));
    EXPECT_EQ(WindowRegistry::openWindows(QStringLiteral("Floatingleft")), QList<QWidget *> {panel});
    panel->close();
    EXPECT_TRUE(app->HandleMenuCommand(QStringLiteral("Windowsetvisible")));
    QWidget *fresh = WindowRegistry::findShared(QStringLiteral("Floatingleft"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, panel);
    EXPECT_TRUE(fresh->isVisible());

    EXPECT_TRUE(app->HandleMenuCommand(QStringLiteral("Orvanehelp")));
    QWidget *help = WindowRegistry::findShared(QStringLiteral("Helpeditor"));
    ASSERT_NE(help, nullptr);
    auto *text = help->findChild<QPlainTextEdit *>(QStringLiteral("TextArea1"));
    ASSERT_NE(text, nullptr);
    text->setPlainText(QStringLiteral("edited"));
    EXPECT_TRUE(app->HandleMenuCommand(QStringLiteral("Orvanehelp")));
    EXPECT_EQ(WindowRegistry::findShared(QStringLiteral("Helpeditor")), help);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("edited"));
    help->close();
    EXPECT_TRUE(app->HandleMenuCommand(QStringLiteral("Orvanehelp")));
    QWidget *again = WindowRegistry::findShared(QStringLiteral("Helpeditor"));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->findChild<QPlainTextEdit *>(QStringLiteral("TextArea1"))->toPlainText(), QStringLiteral("edited"));
}

// About returns only once the box is hidden by Ok, and the next About shows
// the same box again.
TEST_F(ShellFixture, AboutIsModalAndOkKeepsTheBoxForNextTime)
{
    QPointer<AboutWindow> seen;
    bool modalWhileUp = false;
    auto pressOkSoon = [&] {
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<AboutWindow *>(WindowRegistry::findShared(QStringLiteral("AboutWindow")));
            ASSERT_NE(box, nullptr);
            modalWhileUp = box->isVisible() && box->isModal();
            if (!seen)
                seen = box;
            EXPECT_EQ(box, seen.data());
            box->PushButton1->click();
        });
    };
    pressOkSoon();
    EXPECT_FALSE(app->HandleMenuCommand(QStringLiteral("AppleAbout")));
    EXPECT_TRUE(modalWhileUp);
    ASSERT_TRUE(seen);
    EXPECT_FALSE(seen->isVisible());
    pressOkSoon();
    app->HandleMenuCommand(QStringLiteral("AppleAbout"));
    EXPECT_TRUE(seen);
    EXPECT_EQ(WindowRegistry::openWindows(QStringLiteral("AboutWindow")).size(), 1);
}

// Close and File Close close the shared editor window, which first asks.
TEST_F(ShellFixture, CloseAsksTheSharedEditorWindow)
{
    QWidget *editor = WindowRegistry::create(QStringLiteral("Window1"));
    ASSERT_NE(editor, nullptr);
    // Only a changed text is asked about.
    editor->findChild<CodeEditField *>(QStringLiteral("code"))->Insert(0, QStringLiteral("x"));
    dialogs.buttons = {DialogService::Button::Cancel};
    EXPECT_TRUE(app->HandleMenuCommand(QStringLiteral("Close")));
    EXPECT_TRUE(editor->isVisible());
    ASSERT_EQ(dialogs.texts(), QStringList {QStringLiteral("Do you want to save the file?.")});
    dialogs.buttons = {DialogService::Button::Alternate};
    EXPECT_TRUE(app->HandleMenuCommand(QStringLiteral("FileClose")));
    EXPECT_TRUE(WindowRegistry::openWindows(QStringLiteral("Window1")).isEmpty());
}
