#include "TempBundle.h"

#include "editor/control/CodeEditField.h"
#include "platform/DocumentText.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedDialogs.h"
#include "windows/editor/ToolPanel.h"
#include "windows/editor/Window1.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using Button = DialogService::Button;

namespace {

// An active editor window holding a loaded text, with the editor focused.
struct Window1Modified : ::testing::Test {
    orvane::test::IsolatedHome home;
    TempBundle bundle;
    orvane::test::ScriptedDialogs dialogs;
    Window1 window;
    CodeEditField *code = window.code;
    const QString loaded = QStringLiteral("Name (XHC_, One)\r\nName (XHCI, Zero)\n");
    const QString target = QDir(home.path()).filePath(QStringLiteral("saved.dsl"));

    Window1Modified()
    {
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
        code->setText(loaded);
        code->setFocus();
    }

    // The title bar's "*", and the window's own flag, which must agree.
    bool marked() const
    {
        const bool shown = window.windowHandle()->title().startsWith(QLatin1Char('*'));
        EXPECT_EQ(shown, window.isWindowModified());
        return shown;
    }
    void save()
    {
        dialogs.files = {target};
        window._FileSavedsl_Action();
        ASSERT_EQ(DocumentText::read(target), code->Text());
    }
};

} // namespace

// The mark follows the text against the one last loaded or saved, whatever
// path undo and redo take: typing sets it, undoing back clears it, a save
// clears it and undoing from there sets it again.
TEST_F(Window1Modified, MarkFollowsTheSavedText)
{
    EXPECT_FALSE(marked());
    QTest::keyClicks(code, QStringLiteral("ab"));
    EXPECT_TRUE(marked());
    code->Undo();
    ASSERT_EQ(code->Text(), loaded);
    EXPECT_FALSE(marked());
    code->Redo();
    EXPECT_TRUE(marked());

    save();
    EXPECT_FALSE(marked());
    // The save ends the typing group: one Undo takes back only what came after.
    QTest::keyClick(code, Qt::Key_Z);
    EXPECT_TRUE(marked());
    code->Undo();
    EXPECT_FALSE(marked());
    code->Undo();
    EXPECT_EQ(code->Text(), loaded);
    EXPECT_TRUE(marked()) << "the loaded text is no longer the saved one";
    code->Redo();
    EXPECT_FALSE(marked());

    // Undo past the save, then a new edit: as many steps, another text.
    code->Undo();
    QTest::keyClick(code, Qt::Key_Q);
    code->Undo();
    EXPECT_EQ(code->Text(), loaded);
    EXPECT_TRUE(marked());

    // A cancelled save changes nothing.
    dialogs.files.clear();
    window._FileSavedsl_Action();
    EXPECT_TRUE(marked());
}

// Replace marks the document; its one Undo brings the saved text and clears
// the mark, its Redo sets it again.
TEST_F(Window1Modified, ReplaceMarksAndItsUndoClears)
{
    window.Search->setText(QStringLiteral("xhc"));
    window.panel->Replace->setText(QStringLiteral("XHC1"));
    window.panel->BevelButton4->click();
    EXPECT_EQ(code->Text(), QStringLiteral("Name (XHC1_, One)\r\nName (XHC1I, Zero)\n"));
    EXPECT_TRUE(marked());
    code->Undo();
    EXPECT_EQ(code->Text().toUtf8(), loaded.toUtf8());
    EXPECT_FALSE(marked());
    code->Redo();
    EXPECT_TRUE(marked());
    save();
    EXPECT_FALSE(marked());
}

// Closing asks only while the text differs from the one last loaded or saved.
TEST(Window1Close, AsksOnlyForAChangedText)
{
    orvane::test::IsolatedHome home;
    orvane::test::ScriptedDialogs dialogs;
    const QString target = QDir(home.path()).filePath(QStringLiteral("saved.dsl"));
    const auto type = [](Window1 &w) { w.code->Insert(0, QStringLiteral("x")); };
    const auto save = [&](Window1 &w) {
        dialogs.files = {target};
        w._FileSavedsl_Action();
    };
    struct Case {
        const char *name;
        std::function<void(Window1 &)> edit;
        bool asks;
    };
    const Case cases[] = {
        {"loaded", [](Window1 &) {}, false},
        {"typed", [&](Window1 &w) { type(w); }, true},
        {"typed and undone",
            [&](Window1 &w) {
                type(w);
                w.code->Undo();
            },
            false},
        {"typed and saved",
            [&](Window1 &w) {
                type(w);
                save(w);
            },
            false},
        {"saved, then undone",
            [&](Window1 &w) {
                type(w);
                save(w);
                w.code->Undo();
            },
            true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Window1 window;
        window.code->setText(QStringLiteral("DefinitionBlock"));
        c.edit(window);
        dialogs.shown.clear();
        dialogs.buttons = {Button::Cancel};
        window.close();
        EXPECT_EQ(
            dialogs.texts(), c.asks ? QStringList {QStringLiteral("Do you want to save the file?.")} : QStringList {});
        EXPECT_EQ(window.isVisible(), c.asks);
    }
}

// Quit asks once for each changed window and closes the others unasked
// (Cancel on one stops the quitting, as it does anywhere).
TEST(Window1Quit, AsksOnlyForChangedWindows)
{
    orvane::test::IsolatedHome home;
    orvane::test::ScriptedDialogs dialogs;
    QPointer<Window1> changed = new Window1;
    QPointer<Window1> unchanged = new Window1;
    for (Window1 *w : {changed.data(), unchanged.data()}) {
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->code->setText(QStringLiteral("DefinitionBlock"));
    }
    changed->code->Insert(0, QStringLiteral("x"));
    dialogs.buttons = {Button::Alternate};
    QApplication::closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Do you want to save the file?.")});
    EXPECT_TRUE(unchanged.isNull());
    EXPECT_TRUE(changed.isNull());
}
