#include "EditorProbe.h"

#include "editor/syntax/HighlightDefinition.h"
#include "editor/text/LineManager.h"

#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace {

struct Indent : EditorFixture {
    void useBlocks() { editor.setSyntaxDefinition(blockDefinition()); }
    // The block flags come from the background highlighter.
    void settle()
    {
        QElapsedTimer t;
        t.start();
        do
            QApplication::processEvents();
        while (editor.highlighterRunning() && t.elapsed() < 10000);
    }
};

} // namespace

TEST_F(Indent, IndentStringIsTabsOnly)
{
    editor.setTabWidth(8);
    EXPECT_EQ(editor.indentStr(0), "");
    EXPECT_EQ(editor.indentStr(-2), "");
    EXPECT_EQ(editor.indentStr(3), "\t\t\t");
}

TEST_F(Indent, ReturnCopiesLeadingWhiteSpaceAndAddsABlockIndent)
{
    struct Case {
        QString line;
        QString expected;
    };
    const Case cases[] = {
        {"    x", "    x\n    "},
        {"  \t  ", "  \t  \n  \t  "},
        {"\tDevice (PCI0) {", "\tDevice (PCI0) {\n\t\t"},
    };
    useBlocks();
    for (const Case &c : cases) {
        load(c.line);
        settle();
        editor.setSelStart(editor.TextLength());
        QTest::keyClick(&editor, Qt::Key_Return);
        EXPECT_EQ(editor.Text(), c.expected) << c.line.toStdString();
        EXPECT_EQ(editor.CaretPos(), editor.TextLength());
    }
}

TEST_F(Indent, TypingOnABlockEndLineAlignsItWithItsOpener)
{
    useBlocks();
    load("\tScope (X) {\n\t\t\tName (A, 1)\n\t\t}");
    settle();
    ASSERT_TRUE(editor.lines()->getLine(0)->isBlockStart);
    editor.setSelStart(editor.TextLength());
    QTest::keyClick(&editor, 'x');
    EXPECT_EQ(editor.Text(), "\tScope (X) {\n\t\t\tName (A, 1)\n\t}x");
    EXPECT_EQ(editor.CaretPos(), editor.TextLength()) << "the caret stays after the typed character";
}

TEST_F(Indent, ReindentTextCascadesThroughBlocks)
{
    useBlocks();
    load("a {\nb\n  }");
    settle();
    ASSERT_TRUE(editor.lines()->getLine(0)->isBlockStart);
    editor.setSelStart(3);
    editor.ReindentText();
    EXPECT_EQ(editor.Text(), "a {\n\tb\n}");
    EXPECT_EQ(editor.CaretPos(), 3);
    editor.ReindentText(0, 99);
    EXPECT_EQ(editor.Text(), "a {\n\tb\n}");
}

// The indentation an edit adds stays inside its own line: the folded block
// right below keeps its fold instead of being rebuilt with its lines hidden.
TEST_F(Indent, IndentingALineKeepsTheFoldBelowIt)
{
    editor.setEnableLineFoldings(true);
    load("  a\n  bb\n  Scope (C) {\n    d\n  }\ne");
    editor.lines()->getLine(2)->isBlockStart = true;
    editor.lines()->getLine(4)->isBlockEnd = true;
    editor.ToggleLineFold(2);
    ASSERT_FALSE(editor.lines()->lineIsVisible(3));

    editor.setSelStart(editor.CharPosAtLineNum(1) + 3);
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(editor.Text(), "  a\n  b\n  b\n  Scope (C) {\n    d\n  }\ne");
    EXPECT_TRUE(editor.lines()->lineIsFolded(3));
    EXPECT_FALSE(editor.lines()->lineIsVisible(4));
    editor.ToggleLineFold(3);
    EXPECT_TRUE(editor.lines()->lineIsVisible(4)) << "the block unfolds again";
}

// A "}" typed and left at once by Return is not marked as a block end yet (the
// highlighter has not been back): Return still puts its line at its opener's
// indentation, and the new line takes that. One Undo takes back the Return
// with both indentations.
TEST_F(Indent, ReturnAfterATypedClosingBraceAlignsItWithItsOpener)
{
    struct Case {
        QString before; // "}" is typed at its end
        QString after;
    };
    const Case cases[] = {
        {"\tScope (X) {\n\t\tName (A, 1)\n\t\t", "\tScope (X) {\n\t\tName (A, 1)\n\t}\n\t"},
        {"Device (A) {\n    Name (B, 1)\n    ", "Device (A) {\n    Name (B, 1)\n}\n"},
        // The inner block, closed already, is skipped on the way up.
        {"a {\n\tb {\n\t\tc\n\t\t}\n\t\t", "a {\n\tb {\n\t\tc\n\t\t}\n}\n"},
        // A closing line already where its opener stands changes nothing.
        {"\tIf (X) {\n\t", "\tIf (X) {\n\t}\n\t"},
        // Not a closing line: the indentation is copied as it is.
        {"\tScope (X) {\n\t\tName (A, 1) ", "\tScope (X) {\n\t\tName (A, 1) }\n\t\t"},
    };
    useBlocks();
    for (const Case &c : cases) {
        load(c.before);
        settle();
        editor.setSelStart(editor.TextLength());
        QTest::keyClick(&editor, '}');
        ASSERT_FALSE(editor.lines()->getLine(editor.CaretLine())->isBlockEnd) << "not marked before the Return";
        clock.now += 200; // the Return opens an undo group of its own
        QTest::keyClick(&editor, Qt::Key_Return);
        EXPECT_EQ(editor.Text(), c.after) << c.before.toStdString();
        EXPECT_EQ(editor.CaretPos(), editor.TextLength()) << c.before.toStdString();
        editor.Undo();
        EXPECT_EQ(editor.Text(), c.before + "}") << c.before.toStdString();
    }
}
