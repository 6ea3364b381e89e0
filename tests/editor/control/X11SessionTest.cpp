// The editor on a real X server (the X11Session test runs these under Xvfb;
// offscreen they are skipped): X11's PRIMARY selection.
#include "EditorProbe.h"

#include <QClipboard>
#include <QTest>

namespace {

struct X11Session : EditorFixture {
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
    }

    static QString primary() { return QApplication::clipboard()->text(QClipboard::Selection); }

    void middleClick(int offset)
    {
        QTest::mouseClick(&editor, Qt::MiddleButton, Qt::NoModifier, editor.pointAt(offset));
    }
};

} // namespace

TEST_F(X11Session, ASelectionIsOfferedAsPrimaryAndAMiddleClickPastesIt)
{
    load("Name (ABCD, One)\nName (EFGH, Two)");
    ASSERT_TRUE(QApplication::clipboard()->supportsSelection());
    QTest::mousePress(&editor, Qt::LeftButton, Qt::NoModifier, editor.pointAt(6));
    QTest::mouseMove(&editor, editor.pointAt(10));
    QTest::mouseRelease(&editor, Qt::LeftButton, Qt::NoModifier, editor.pointAt(10));
    ASSERT_EQ(editor.SelText(), "ABCD");
    EXPECT_EQ(primary(), "ABCD");
    QTest::keyClick(&editor, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(primary(), "ABCD, One)") << "the offer follows the selection";

    // A click elsewhere drops the selection, not the offer; a middle click
    // pastes it at the pointer as one undo step, with the caret after it.
    clock.now += 100;
    QTest::mouseClick(&editor, Qt::LeftButton, Qt::NoModifier, editor.pointAt(20));
    EXPECT_EQ(editor.SelLength(), 0);
    middleClick(23);
    EXPECT_EQ(editor.Text(), "Name (ABCD, One)\nName (ABCD, One)EFGH, Two)");
    EXPECT_EQ(editor.CaretPos(), 33);
    EXPECT_EQ(primary(), "ABCD, One)") << "the edit left the offered text as it was";
    editor.Undo();
    EXPECT_EQ(editor.Text(), "Name (ABCD, One)\nName (EFGH, Two)");

    // Typing over a selection leaves the replaced text on offer.
    editor.changeSelection(0, 4, false);
    QTest::keyClicks(&editor, "Alias");
    EXPECT_EQ(primary(), "Name");

    // What another program offers is pasted; without an offer nothing is.
    QApplication::clipboard()->setText(QStringLiteral("Zero"), QClipboard::Selection);
    middleClick(0);
    EXPECT_TRUE(editor.Text().startsWith("ZeroAlias"));
    QApplication::clipboard()->clear(QClipboard::Selection);
    const QString before = editor.Text();
    middleClick(3);
    EXPECT_EQ(editor.Text(), before);
}
