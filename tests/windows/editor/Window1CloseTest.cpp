#include "app/FileTypes1.h"
#include "app/Menubar1.h"
#include "editor/control/CodeEditField.h"
#include "platform/DocumentText.h"
#include "platform/WorkingFolder.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedDialogs.h"
#include "windows/editor/Window1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using Button = DialogService::Button;

// Closing a changed text asks first: Don´t save closes, Cancel keeps the window, Save writes
// the text where the user chooses and closes, a cancelled save keeps it. The
// text goes out in Mac Roman, nothing added; one that Mac Roman cannot hold
// goes out as UTF-8 and reads back equal.
TEST(Window1Close, AsksToSaveBeforeClosing)
{
    orvane::test::IsolatedHome home;
    orvane::test::ScriptedDialogs dialogs;
    FileTypes1::_Initialize();
    const QString target = QDir(home.path()).filePath(QStringLiteral("saved.dsl"));
    const QString roman = QString::fromUtf8("Name (A\xc2\xb4\xc3\xa9"
                                            "B, One)\r");
    const QString cyrillic = QString::fromUtf8("Name (\xd0\xb6, One)\n");

    // The text is saved in the encoding its document was read in: new text is
    // UTF-8; Mac Roman falls back to UTF-8 for what it cannot hold.
    using Encoding = DocumentText::Encoding;
    struct Case {
        QList<Button> buttons;
        QStringList files;
        bool closes;
        QString text;
        Encoding encoding;
        QByteArray written;
    };
    const QList<Case> cases = {
        {{Button::Cancel}, {}, false, roman, Encoding::Utf8, {}},
        {{Button::Action}, {}, false, roman, Encoding::Utf8, {}},
        {{Button::Action}, {target}, true, roman, Encoding::MacRoman,
            QByteArray("Name (A\xab\x8e"
                       "B, One)\r")},
        {{Button::Action}, {target}, true, roman, Encoding::Utf8, roman.toUtf8()},
        {{Button::Action}, {target}, true, cyrillic, Encoding::MacRoman, cyrillic.toUtf8()},
        {{Button::Alternate}, {}, true, roman, Encoding::Utf8, {}},
    };
    for (const Case &c : cases) {
        QFile::remove(target);
        auto *window = new Window1;
        QPointer<Window1> guard(window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->code->Insert(0, c.text);
        window->setDocumentEncoding(c.encoding);
        dialogs.shown.clear();
        dialogs.buttons = c.buttons;
        dialogs.files = c.files;
        window->close();
        ASSERT_FALSE(dialogs.shown.isEmpty());
        EXPECT_EQ(dialogs.shown[0].message.message, QStringLiteral("Do you want to save the file?."));
        EXPECT_EQ(dialogs.shown[0].message.alternateCaption, QStringLiteral("Don´t save"));
        EXPECT_EQ(dialogs.shown[0].message.cancelCaption, QStringLiteral("Cancel"));
        if (c.buttons[0] == Button::Action) {
            ASSERT_EQ(dialogs.shown.size(), 2);
            const FileDialogSpec &save = dialogs.shown[1].file;
            EXPECT_EQ(save.title, QStringLiteral("Save .dsl"));
            EXPECT_EQ(save.prompt, QStringLiteral("Suggested name \"dsdt.dsl\""));
            EXPECT_EQ(save.suggestedName, QStringLiteral("dsdt.dsl"));
            EXPECT_EQ(save.folder, WorkingFolder::file(QStringLiteral("DSDTFiles")));
            EXPECT_TRUE(save.nameFilters.isEmpty());
        }
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(guard.isNull(), c.closes);
        delete guard.data();
        QFile saved(target);
        if (c.written.isEmpty()) {
            EXPECT_FALSE(saved.exists());
            continue;
        }
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), c.written);
        EXPECT_EQ(DocumentText::read(target), c.text);
    }
    FileTypes1::release();
}

// A file that cannot be written is reported and keeps the window open.
TEST(Window1Close, UnwritableChoiceKeepsTheWindow)
{
    orvane::test::IsolatedHome home;
    orvane::test::ScriptedDialogs dialogs;
    Window1 window;
    window.code->Insert(0, QStringLiteral("x"));
    dialogs.buttons = {Button::Action};
    dialogs.files = {QDir(home.path()).filePath(QStringLiteral("missing/folder/dsdt.dsl"))};
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(dialogs.texts().last().startsWith(QStringLiteral("Can´t write ")));
}

// The window's enabling: Save always, Compile only with text, the backups off
// and the clipboard items on while the editor is empty.
// A window that closes (even one kept for reuse rather than deleted) closes its
// editor: it is no longer the focused editor; a cancelled close keeps it.
TEST(Window1Close, ClosingReleasesTheEditor)
{
    orvane::test::IsolatedHome home;
    orvane::test::ScriptedDialogs dialogs;
    Window1 window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.code->Insert(0, QStringLiteral("Scope (_SB) {}"));
    window.code->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(CodeEditField::CurrentFocusedField(), window.code);

    dialogs.buttons = {Button::Cancel};
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(CodeEditField::CurrentFocusedField(), window.code);

    dialogs.buttons = {Button::Alternate};
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(CodeEditField::CurrentFocusedField(), nullptr);
}

TEST(Window1MenuUpdate, EnablingFollowsTheEditorsText)
{
    orvane::test::IsolatedHome home;
    Window1 window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Menubar1 *bar = Menubar1::instance();
    const auto on = [bar](const char *name) { return bar->item(QLatin1String(name))->isEnabled(); };

    window.Event_EnableMenuItems();
    EXPECT_TRUE(on("FileSavedsl"));
    EXPECT_FALSE(on("ToolsDSDTCompile"));
    EXPECT_FALSE(on("BackupBackupdsl"));
    EXPECT_TRUE(on("EditPaste"));
    EXPECT_FALSE(on("ToolsDSDTInstall"));

    bar->updateMenus();
    window.code->setText(QStringLiteral("DefinitionBlock"));
    bar->updateMenus();
    EXPECT_TRUE(on("ToolsDSDTCompile"));
    EXPECT_TRUE(on("BackupBackupdsl"));
    EXPECT_FALSE(on("EditUndo"));
}
