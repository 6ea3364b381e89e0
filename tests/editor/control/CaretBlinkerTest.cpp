/*
 * Checks the caret timer's settings, its restart on a key press, and a tick that outlives its
 * editor.
 */
#include "EditorProbe.h"

#include "editor/control/CaretBlinker.h"

#include <QTest>

using Blinker = EditorFixture;

TEST_F(Blinker, RunsEveryHalfSecondAndAKeyRestartsTheCountdown)
{
    load("abc");
    ASSERT_TRUE(editor.caretBlinker);
    EXPECT_EQ(editor.caretBlinker->interval(), 500);
    EXPECT_FALSE(editor.caretBlinker->isSingleShot());
    EXPECT_TRUE(editor.caretBlinker->isActive());
    QTest::qWait(200);
    QTest::keyClick(&editor, Qt::Key_Right);
    // Without a restart at most about 300 ms would be left after the 200 ms wait.
    EXPECT_GT(editor.caretBlinker->remainingTime(), 400);
}

TEST(CaretBlinkerOwner, ATickAfterTheEditorIsGoneDoesNothing)
{
    auto *editor = new CodeEditField;
    CaretBlinker blinker(editor);
    delete editor;
    blinker.tick();
    SUCCEED();
}
