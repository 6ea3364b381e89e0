/*
 * Exercises cut, copy and paste against the application's clipboard, and the enabling of the Edit
 * menu items that go with them. Commands are called directly, or by name through the meta-object
 * as a menu bar would. The clipboard and the list of menu items are shared beyond one editor, so
 * tests set what they rely on first.
 */
#include "EditorProbe.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>

using Clipboard = EditorFixture;

TEST_F(Clipboard, CutCopyPasteRoundTripsKeepLineEnds)
{
    for (const QString &piece : {QStringLiteral("one\ntwo"), QStringLiteral("one\r\ntwo")}) {
        load("[" + piece + "]");
        // Selects just the piece between the brackets, so the cut must leave "[]" with either line
        // ending.
        editor.changeSelection(1, int(piece.size()), false);
        editor._EditCut_Action();
        EXPECT_EQ(QApplication::clipboard()->text(), piece);
        EXPECT_EQ(editor.Text(), "[]");
        editor.setSelStart(2);
        editor._EditPaste_Action();
        EXPECT_EQ(editor.Text(), "[]" + piece);
        EXPECT_EQ(editor.CaretPos(), editor.TextLength());
        editor.Undo();
        EXPECT_EQ(editor.Text(), "[]") << "one undo takes back one paste";
        // The second undo takes back the cut, which shows that cut and paste are separate undo
        // steps.
        editor.Undo();
        EXPECT_EQ(editor.Text(), "[" + piece + "]");
    }
}

TEST_F(Clipboard, CopyOfNothingKeepsTheClipboardAndPasteReplacesTheSelection)
{
    QApplication::clipboard()->setText("kept");
    load("abcdef");
    editor.Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    // Selects "bcd"; the paste puts "kept" in its place, between "a" and "ef".
    editor.changeSelection(1, 3, false);
    editor.Paste();
    EXPECT_EQ(editor.Text(), "akeptef");
    editor.Undo();
    EXPECT_EQ(editor.Text(), "abcdef");
}

TEST_F(Clipboard, EditItemsFollowTheSelectionAndTheContextMenuListsThem)
{
    QAction cut("Cut"), copy("Copy"), paste("Paste"), clear("&Delete"), all("Select All");
    CodeEditField::editMenuItems() = {&cut, &copy, &paste, &clear, &all};
    load("abcdefgh");
    editor.EnableMenuItems();
    EXPECT_FALSE(cut.isEnabled());
    EXPECT_FALSE(copy.isEnabled());
    EXPECT_FALSE(clear.isEnabled());
    editor.changeSelection(0, 5, false);
    QApplication::clipboard()->setText("x");
    editor.EnableMenuItems();
    EXPECT_TRUE(cut.isEnabled());
    EXPECT_TRUE(copy.isEnabled());
    EXPECT_TRUE(clear.isEnabled());
    EXPECT_TRUE(paste.isEnabled());

    QMenu empty;
    EXPECT_TRUE(editor.ConstructContextualMenu(&empty, 0, 0));
    const QList<QAction *> a = empty.actions();
    // Five actions and one separator, which stands before Select All at index 4.
    ASSERT_EQ(a.size(), 6);
    EXPECT_EQ(a[0], &cut);
    EXPECT_TRUE(a[4]->isSeparator());
    EXPECT_EQ(a[5], &all);

    QMenu filled;
    filled.addAction("Own");
    editor.ConstructContextualMenu(&filled, 0, 0);
    // The menu's own item and a separator come before the same six entries.
    EXPECT_EQ(filled.actions().size(), 8);
    EXPECT_TRUE(filled.actions()[1]->isSeparator());

    // Returning true means the handler has dealt with the menu, so the editor adds nothing.
    editor.onConstructContextualMenu = [](QMenu *, int, int) { return true; };
    QMenu taken;
    editor.ConstructContextualMenu(&taken, 0, 0);
    EXPECT_TRUE(taken.actions().isEmpty());
    // The list holds pointers to actions local to this test, so it must be emptied before they are
    // destroyed.
    CodeEditField::editMenuItems() = {};
}

TEST_F(Clipboard, TheMenuBarReachesTheEditorByName)
{
    // The application's menus name their items; the editor finds them by that name
    // and answers the enabling pass and the commands through its meta-object.
    QMenu edit;
    QAction *copy = edit.addAction("Copy");
    copy->setObjectName("EditCopy");
    load("abcdef");
    editor.changeSelection(1, 2, false);
    ASSERT_TRUE(QMetaObject::invokeMethod(&editor, "Event_EnableMenuItems"));
    EXPECT_TRUE(copy->isEnabled());
    bool handled = false;
    ASSERT_TRUE(QMetaObject::invokeMethod(&editor, "_EditCut_Action", Q_RETURN_ARG(bool, handled)));
    EXPECT_TRUE(handled);
    EXPECT_EQ(editor.Text(), "adef");
    // The cut left no selection, so the next enabling pass must switch Copy off again.
    editor.EnableMenuItems();
    EXPECT_FALSE(copy->isEnabled());
}
