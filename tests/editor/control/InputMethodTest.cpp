// Composed text from input methods: commits are typed as one undo step each,
// the string being composed is only shown, and the editor answers what input
// methods ask about the caret from its line alone.
#include "EditorProbe.h"

#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QTest>

namespace {

struct InputMethod : EditorFixture {
    void commit(const QString &text, int replaceFrom = 0, int replaceLength = 0)
    {
        QInputMethodEvent e;
        e.setCommitString(text, replaceFrom, replaceLength);
        QApplication::sendEvent(&editor, &e);
    }
    void compose(const QString &preedit, int cursor)
    {
        QInputMethodEvent e(preedit, {{QInputMethodEvent::Cursor, cursor, 1, QVariant()}});
        QApplication::sendEvent(&editor, &e);
    }
    QVariant query(Qt::InputMethodQuery q)
    {
        QInputMethodQueryEvent e(q);
        QApplication::sendEvent(&editor, &e);
        return e.value(q);
    }
    // The caret's row right of the caret, as the window shows it.
    QImage rowRightOfCaret()
    {
        int x = 0, y = 0;
        editor.XYAtCharPos(editor.CaretPos(), x, y);
        return editor.grab().toImage().copy(x, y - editor.TextHeight(), 60, editor.TextHeight());
    }
};

} // namespace

TEST_F(InputMethod, EachCommittedStringIsTypedAsOneUndoStep)
{
    EXPECT_TRUE(editor.testAttribute(Qt::WA_InputMethodEnabled));
    load("ab");
    editor.setSelStart(1);
    // All within one tick: only the commits split the typing.
    QTest::keyClick(&editor, 'x');
    commit(QStringLiteral("é")); // a dead key and e, through Compose
    commit(QStringLiteral("日本語"));
    QTest::keyClick(&editor, 'y');
    EXPECT_EQ(editor.Text(), "axé日本語yb");
    EXPECT_EQ(editor.CaretPos(), 7);
    editor.Undo();
    EXPECT_EQ(editor.Text(), "axé日本語b");
    editor.Undo();
    EXPECT_EQ(editor.Text(), "axéb");
    editor.Undo();
    EXPECT_EQ(editor.Text(), "axb");
    editor.Undo();
    EXPECT_EQ(editor.Text(), "ab");

    // A commit replaces the selection; one that takes back characters before
    // the caret replaces them; surrogates arrive in halves as with keys.
    load("abcd");
    editor.changeSelection(1, 2, false);
    commit(QStringLiteral("^"));
    EXPECT_EQ(editor.Text(), "a^d");
    commit(QStringLiteral("ô"), -1, 1);
    EXPECT_EQ(editor.Text(), "aôd");
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    commit(emoji.left(1));
    commit(emoji.right(1));
    EXPECT_EQ(editor.Text(), "aô" + emoji + "d");
    EXPECT_EQ(editor.CaretPos(), 3);
}

TEST_F(InputMethod, TheComposedStringIsShownAtTheCaretAndNotTyped)
{
    editor.setBackColor(Qt::white);
    editor.setTextColor(Qt::black);
    load("Name (ABCD, One)");
    editor.setSelStart(6);
    QApplication::processEvents();
    const QImage plain = rowRightOfCaret();
    compose(QStringLiteral("nǐ"), 2);
    EXPECT_EQ(editor.Text(), "Name (ABCD, One)");
    EXPECT_EQ(editor.CaretPos(), 6);
    EXPECT_NE(rowRightOfCaret(), plain) << "the composition is drawn over the text after the caret";
    const QRect composing = query(Qt::ImCursorRectangle).toRect();
    compose(QStringLiteral("nǐ"), 0);
    EXPECT_LT(query(Qt::ImCursorRectangle).toRect().x(), composing.x()) << "the rectangle follows the composing caret";

    commit(QStringLiteral("你"));
    EXPECT_EQ(editor.Text(), "Name (你ABCD, One)");
    EXPECT_EQ(editor.CaretPos(), 7);
    editor.Undo();
    editor.setSelStart(6);
    EXPECT_EQ(rowRightOfCaret(), plain) << "nothing is left of the composition";

    // A click ends the composition without leaving it on the screen.
    compose(QStringLiteral("ha"), 2);
    QTest::mouseClick(&editor, Qt::LeftButton, Qt::NoModifier, editor.pointAt(2));
    EXPECT_EQ(editor.CaretPos(), 2);
    editor.setSelStart(6);
    EXPECT_EQ(rowRightOfCaret(), plain);
}

TEST_F(InputMethod, QueriesAnswerFromTheCaretLineAlone)
{
    const QString longLine = QString(100000, QChar('x')) + QStringLiteral("Name (ABCD, One)") + QString(100000, 'y');
    load(QStringLiteral("first line\n") + longLine + QStringLiteral("\nlast line"));
    const int lineStart = editor.CharPosAtLineNum(1);
    const int caret = lineStart + 100000 + 6;
    editor.setSelStart(caret);

    EXPECT_TRUE(query(Qt::ImEnabled).toBool());
    const QString around = query(Qt::ImSurroundingText).toString();
    EXPECT_LE(around.size(), 1024);
    const int at = query(Qt::ImCursorPosition).toInt();
    EXPECT_EQ(around.mid(at - 6, 16), "Name (ABCD, One)");
    EXPECT_EQ(query(Qt::ImAbsolutePosition).toInt(), caret);
    EXPECT_TRUE(query(Qt::ImTextBeforeCursor).toString().endsWith("Name ("));
    EXPECT_TRUE(query(Qt::ImTextAfterCursor).toString().startsWith("ABCD, One)"));

    int x = 0, y = 0;
    editor.XYAtCharPos(caret, x, y);
    const QRect r = query(Qt::ImCursorRectangle).toRect();
    EXPECT_EQ(r.x(), x);
    EXPECT_EQ(r.bottom() + 1, y);

    // On a short line the piece is the line itself, without its line end.
    editor.setSelStart(3);
    EXPECT_EQ(query(Qt::ImSurroundingText).toString(), "first line");
    EXPECT_EQ(query(Qt::ImCursorPosition).toInt(), 3);
    editor.changeSelection(0, 5, false);
    EXPECT_EQ(query(Qt::ImCurrentSelection).toString(), "first");

    editor.setReadOnly(true);
    EXPECT_FALSE(query(Qt::ImEnabled).toBool());
}

// An input method counts in UTF-16 units of the text it is handed, where a
// character above U+FFFF is two; the document counts it as one. A range that
// cuts such a character replaces all of it, and never reaches past the line.
TEST_F(InputMethod, PositionsAreCountedInUtf16Units)
{
    const QString smile = QString::fromUcs4(U"\U0001F600");
    const struct {
        QString text;
        int caret; // characters
        QString commit;
        int start, length; // units, from the caret
        QString after;
        int caretAfter;
    } cases[] = {
        {"a" + smile, 2, "x", -2, 2, "ax", 2},
        {"a" + smile + "b", 3, "x", -1, 1, "a" + smile + "x", 3},
        {"a" + smile + "b", 3, "x", -2, 1, "axb", 2}, // the low half
        {"a" + smile + "b", 3, "x", -3, 1, "axb", 2}, // the high half
        {smile + "ab", 0, "x", 2, 1, smile + "xb", 2},
        {smile + "ab", 0, "x", 1, 1, "xab", 1},
        {"a" + smile, 2, "", -2, 2, "a", 1},
        {"x\n" + smile, 3, "y", -5, 5, "x\ny", 3},
    };
    for (const auto &c : cases) {
        load(c.text);
        editor.setSelStart(c.caret);
        commit(c.commit, c.start, c.length);
        EXPECT_EQ(editor.Text(), c.after) << c.text.toStdString() << " " << c.start << "," << c.length;
        EXPECT_EQ(editor.CaretPos(), c.caretAfter) << c.text.toStdString() << " " << c.start << "," << c.length;
    }

    load("first " + smile + "\n" + smile + smile + "ab");
    const int lineStart = editor.CharPosAtLineNum(1);
    editor.setSelStart(lineStart + 4);
    EXPECT_EQ(query(Qt::ImSurroundingText).toString(), smile + smile + "ab");
    EXPECT_EQ(query(Qt::ImCursorPosition).toInt(), 6);
    EXPECT_EQ(query(Qt::ImAnchorPosition).toInt(), 6);
    EXPECT_EQ(query(Qt::ImAbsolutePosition).toInt(), 15);
    editor.changeSelection(lineStart + 1, 2, false);
    const int ends[] = {query(Qt::ImCursorPosition).toInt(), query(Qt::ImAnchorPosition).toInt()};
    EXPECT_EQ(std::min(ends[0], ends[1]), 2);
    EXPECT_EQ(std::max(ends[0], ends[1]), 5);
    EXPECT_EQ(query(Qt::ImSurroundingText).toString().left(query(Qt::ImCursorPosition).toInt()),
        query(Qt::ImTextBeforeCursor).toString());
    EXPECT_EQ(query(Qt::ImCurrentSelection).toString(), smile + "a");

    // The composing caret stays off the middle of a composed character.
    editor.setSelStart(lineStart);
    compose(smile + "a", 0);
    const int before = query(Qt::ImCursorRectangle).toRect().x();
    compose(smile + "a", 1);
    EXPECT_EQ(query(Qt::ImCursorRectangle).toRect().x(), before);
}

// An input method is told the selection as it is, whatever the caret did: a
// selection set around the caret (by Find or directly) has the caret's end at
// the selection's end, and its text around the cursor comes from the cursor's
// line. Find leaves the caret at the end of what it found.
TEST_F(InputMethod, QueriesTellTheSelectionWhereverTheCaretStands)
{
    struct Case {
        QString text;
        int caret;
        QString find; // empty: the selection is set around the caret directly
        int start, length;
        QString surrounding;
        int cursor, anchor; // in `surrounding`
    };
    const Case cases[] = {
        {"xABCDEy", 4, "ABCDE", 1, 5, "xABCDEy", 6, 1},
        {"xABCDEy", 4, "", 1, 5, "xABCDEy", 6, 1},
        {"xABCDEy", 1, "", 1, 5, "xABCDEy", 1, 6}, // the caret at the start stays the cursor
        {"ab\ncd", 2, "b\nc", 1, 3, "cd", 1, 0},
        {"ab\ncd", 2, "", 1, 3, "cd", 1, 0},
    };
    for (const Case &c : cases) {
        const std::string name = c.text.toStdString() + " / " + c.find.toStdString();
        load(c.text);
        editor.setSelStart(c.caret);
        if (c.find.isEmpty()) {
            editor.changeSelection(c.start, c.length, false);
        } else {
            ASSERT_EQ(editor.Find(c.find, false, false, false, 0), c.start) << name;
        }
        ASSERT_EQ(editor.SelStart(), c.start) << name;
        ASSERT_EQ(editor.SelLength(), c.length) << name;
        if (!c.find.isEmpty()) {
            EXPECT_EQ(editor.CaretPos(), c.start + c.length) << name;
        }
        EXPECT_EQ(query(Qt::ImCurrentSelection).toString(), c.text.mid(c.start, c.length)) << name;
        EXPECT_EQ(query(Qt::ImSurroundingText).toString(), c.surrounding) << name;
        EXPECT_EQ(query(Qt::ImCursorPosition).toInt(), c.cursor) << name;
        EXPECT_EQ(query(Qt::ImAnchorPosition).toInt(), c.anchor) << name;
        EXPECT_EQ(query(Qt::ImTextBeforeCursor).toString(), c.surrounding.left(c.cursor)) << name;
        EXPECT_EQ(query(Qt::ImTextAfterCursor).toString(), c.surrounding.mid(c.cursor)) << name;
        const int cursorAt = c.find.isEmpty() && c.caret == c.start ? c.start : c.start + c.length;
        EXPECT_EQ(query(Qt::ImAbsolutePosition).toInt(), cursorAt) << name;
        int x = 0, y = 0;
        editor.XYAtCharPos(cursorAt, x, y);
        EXPECT_EQ(query(Qt::ImCursorRectangle).toRect().x(), x) << name;
    }
}
