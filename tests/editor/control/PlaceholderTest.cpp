/*
 * Checks that the caret and the editing keys treat a placeholder such as $$name$$ as one unit.
 * SetUp installs a syntax definition with a placeholder pattern, loads two lines and waits until
 * highlighting has found the placeholders, since the tests depend on them. Each selection of a
 * placeholder is then recorded through a callback, so tests can compare both the editor's state
 * and the reports.
 */
#include "EditorProbe.h"

#include "editor/syntax/HighlightDefinition.h"
#include "editor/text/LineManager.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// "ab $$name$$ cd" holds one placeholder at 3..11 (label "name"); line 1 another.
struct Placeholders : EditorFixture {
    QStringList selected;

    void SetUp() override
    {
        auto def = std::make_shared<HighlightDefinition>();
        ASSERT_TRUE(
            def->loadFromXml(QStringLiteral("<highlightDefinition><name>p</name>"
                                            "<placeholders highlightColor=\"888888\">[$][$](\\w+)[$][$]</placeholders>"
                                            "</highlightDefinition>")));
        editor.setSyntaxDefinition(def);
        editor.onPlaceholderSelected
            = [this](const QString &label, int line, TextLine *, TextPlaceholder *, bool doubleClick) {
                  // Gives entries such as "name 0 1": label, line, and 1 for a double click or 0
                  // otherwise.
                  selected << QStringLiteral("%1 %2 %3").arg(label).arg(line).arg(doubleClick);
              };
        load("ab $$name$$ cd\nx $$two$$");
        QElapsedTimer t;
        t.start();
        // Highlighting runs from the event loop, so events are pumped until it stops, for ten
        // seconds at most.
        do
            QApplication::processEvents();
        while (editor.highlighterRunning() && t.elapsed() < 10000);
        ASSERT_TRUE(editor.lines()->getLine(0)->HasPlaceholders());
        ASSERT_TRUE(editor.lines()->getLine(1)->HasPlaceholders());
        // Drops the events of loading, so a test sees its own.
        editor.events.clear();
    }
};

} // namespace

TEST_F(Placeholders, ACaretLandingInsideSelectsTheWholePlaceholder)
{
    editor.changeSelection(3, 0, false); // its start is not inside
    EXPECT_EQ(editor.SelLength(), 0);
    EXPECT_TRUE(selected.isEmpty());
    // Moves the caret from 3 to 4, which is inside 3..11, so all 8 characters become selected.
    QTest::keyClick(&editor, Qt::Key_Right);
    EXPECT_EQ(editor.SelStart(), 3);
    EXPECT_EQ(editor.SelLength(), 8);
    EXPECT_EQ(selected, QStringList {"name 0 0"});
    EXPECT_TRUE(editor.events.last().startsWith("SelChanged 1 3 8"));
}

TEST_F(Placeholders, ExtendingIntoAPlaceholderCrossesAllOfIt)
{
    editor.setSelStart(2);
    QTest::keyClick(&editor, Qt::Key_Right, Qt::ShiftModifier);
    // The first key only reaches the start at 3. This one would stop at 4, so the end jumps to 11,
    // giving a length of 9 from 2.
    QTest::keyClick(&editor, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(editor.SelStart(), 2);
    EXPECT_EQ(editor.SelLength(), 9) << "the moving end jumps to the placeholder's end";
    EXPECT_EQ(editor.CaretPos(), 2);
}

TEST_F(Placeholders, BackspaceBehindAPlaceholderRemovesItInOneStep)
{
    // Position 11 is directly behind the closing $$. The blanks on both sides stay, so two remain
    // side by side.
    editor.setSelStart(11);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    EXPECT_EQ(editor.Text(), "ab  cd\nx $$two$$");
    editor.Undo();
    EXPECT_EQ(editor.Text(), "ab $$name$$ cd\nx $$two$$");
}

TEST_F(Placeholders, NextPlaceholderWalksForwardAndWrapsOnce)
{
    editor.setSelStart(0);
    editor.SelectNextPlaceholder();
    EXPECT_EQ(editor.SelText(), "$$name$$");
    editor.SelectNextPlaceholder();
    EXPECT_EQ(editor.SelText(), "$$two$$");
    editor.SelectNextPlaceholder();
    EXPECT_EQ(editor.SelText(), "$$name$$") << "wrapped to the top";
    EXPECT_EQ(selected, (QStringList {"name 0 0", "two 1 0", "name 0 0"}));
}

TEST_F(Placeholders, DoubleClickSelectsThePlaceholderAndSaysSo)
{
    // Stands in for the first click of the pair. Position 3 is not inside, so nothing is reported
    // before handleDoubleClick runs.
    editor.changeSelection(3, 0, false); // the press before the placeholder
    editor.handleDoubleClick();
    EXPECT_EQ(editor.SelText(), "$$name$$");
    EXPECT_TRUE(selected.contains("name 0 1")) << selected.join(",").toStdString();
}
