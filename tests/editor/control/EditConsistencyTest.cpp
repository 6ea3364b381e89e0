// What an edit must leave behind: undo that gives the text back exactly, a
// caret line that names the caret's line, no hidden line without a fold above
// it, colours equal to a fresh load, and paints that never read past a line.
#include "EditorProbe.h"

#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"
#include "support/LineColouring.h"

#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <functional>

namespace {

struct EditConsistency : EditorFixture {
    void settle()
    {
        for (int i = 0; i < 10000 && editor.highlighterRunning(); ++i)
            QApplication::processEvents();
    }

    void paste(const QString &text)
    {
        QApplication::clipboard()->setText(text);
        editor.Paste();
    }

    // Lines hidden although the visible line above their run is not folded.
    QList<int> hiddenWithoutFold()
    {
        QList<int> out;
        LineManager &table = *editor.lines();
        for (int i = 0; i < table.Count(); ++i) {
            if (table.lineIsVisible(i))
                continue;
            int head = i - 1;
            while (head >= 0 && !table.lineIsVisible(head))
                --head;
            if (head < 0 || !table.lineIsFolded(head))
                out << i;
        }
        return out;
    }

    // The editor's text loaded afresh into `fresh` with the same definition and folding, once coloured.
    void loadAfresh(EditorProbe &fresh)
    {
        fresh.setSyntaxDefinition(editor.SyntaxDefinition());
        fresh.setEnableLineFoldings(editor.EnableLineFoldings());
        fresh.setText(editor.Text());
        for (int i = 0; i < 10000 && fresh.highlighterRunning(); ++i)
            QApplication::processEvents();
    }

    void paint()
    {
        QImage target(editor.width(), editor.height(), QImage::Format_RGB32);
        QPainter painter(&target);
        editor.DrawContents(painter);
    }
};

std::shared_ptr<HighlightDefinition> commentDefinition()
{
    auto def = std::make_shared<HighlightDefinition>();
    def->loadFromXml(QStringLiteral(
        "<highlightDefinition><name>c</name><contexts defaultColor=\"111111\">"
        "<highlightContext name=\"Comment\" highlightColor=\"00AA00\"><startRegEx>/\\*</startRegEx>"
        "<endRegEx>\\*/</endRegEx></highlightContext>"
        "<highlightContext name=\"Keyword\" highlightColor=\"0000FF\"><keywords><string>Name</string></keywords>"
        "</highlightContext></contexts></highlightDefinition>"));
    return def;
}

} // namespace

// Only a typed Return becomes the document's line end; undo, redo and paste
// put back exactly what they hold, a lone CR included.
TEST_F(EditConsistency, UndoRedoAndPasteKeepLoneCarriageReturns)
{
    struct Case {
        const char *name;
        QString loaded;
        std::function<void(EditConsistency &)> edit;
        QString edited;
    };
    const QList<Case> cases = {
        {"Delete at a CR LF line end", "ab\r\ncd",
            [](EditConsistency &t) {
                t.editor.setSelStart(2);
                QTest::keyClick(&t.editor, Qt::Key_Delete);
            },
            "ab\ncd"},
        {"Backspace over a lone CR", "ab\rcd",
            [](EditConsistency &t) {
                t.editor.setSelStart(3);
                QTest::keyClick(&t.editor, Qt::Key_Backspace);
            },
            "abcd"},
        {"typing over a selected CR", "ab\r\ncd",
            [](EditConsistency &t) {
                t.editor.changeSelection(2, 1, false);
                QTest::keyClick(&t.editor, 'x');
            },
            "abx\ncd"},
        {"pasting a lone CR", "abcd",
            [](EditConsistency &t) {
                t.editor.setSelStart(2);
                t.paste("\r");
            },
            "ab\rcd"},
        {"typed Return", "ab\r\ncd",
            [](EditConsistency &t) {
                t.editor.setSelStart(1);
                QTest::keyClick(&t.editor, Qt::Key_Return);
            },
            "a\nb\r\ncd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load(c.loaded);
        clock.now += 200;
        c.edit(*this);
        EXPECT_EQ(editor.Text(), c.edited);
        editor.Undo();
        EXPECT_EQ(editor.Text(), c.loaded);
        editor.Redo();
        EXPECT_EQ(editor.Text(), c.edited);
    }
}

// Return over a one-character selection made with Shift+Left, then Undo: the
// line the Return made is gone again, and the caret's line says so.
TEST_F(EditConsistency, UndoLeavesTheCaretLineOnTheCaret)
{
    load("abc\ndef");
    editor.setSelStart(2);
    QTest::keyClick(&editor, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&editor, Qt::Key_Return);
    ASSERT_EQ(editor.Text(), "a\nc\ndef");
    ASSERT_EQ(editor.CaretLine(), 1);
    editor.events.clear();
    editor.Undo();
    EXPECT_EQ(editor.Text(), "abc\ndef");
    EXPECT_EQ(editor.CaretLine(), editor.LineNumAtCharPos(editor.CaretPos()));
    EXPECT_EQ(editor.CaretLine(), 0);
    EXPECT_TRUE(editor.events.contains(QStringLiteral("SelChanged 1 %1 0").arg(editor.CaretPos())))
        << editor.events.join(", ").toStdString();
}

// One-character edits keep a line's old runs until it is coloured again: a
// paint in between clips them to the line instead of reading past the text.
TEST_F(EditConsistency, PaintingStaleRunsAfterRemovalsAtTheEnd)
{
    editor.setSyntaxDefinition(commentDefinition());
    load("x\nName (ABCDEFGH, 1) /* c */");
    settle();
    for (int i = 0; i < 3; ++i)
        editor.Remove(editor.TextLength() - 1, 1, false);
    EXPECT_NO_THROW(paint());
    clock.now += 200;
    editor.setSelStart(editor.TextLength());
    QTest::keyClick(&editor, 'q');
    for (int i = 0; i < 5; ++i)
        editor.Remove(editor.TextLength() - 1, 1, false);
    EXPECT_NO_THROW(editor.Undo()); // whose repaint paints the stale runs too
    EXPECT_NO_THROW(paint());
}

// An edit that rebuilds a folded block's first line leaves no lines hidden
// without a fold marker showing above them.
TEST_F(EditConsistency, RebuildingAFoldedLineShowsItsHiddenLines)
{
    struct Case {
        const char *name;
        std::function<void(EditConsistency &)> edit;
    };
    const QList<Case> cases = {
        {"select the first line's text and delete it",
            [](EditConsistency &t) {
                t.editor.changeSelection(0, 3, false);
                QTest::keyClick(&t.editor, Qt::Key_Backspace);
            }},
        {"paste lines into it",
            [](EditConsistency &t) {
                t.editor.setSelStart(1);
                t.paste("x\ny\n");
            }},
        {"Return inside it",
            [](EditConsistency &t) {
                t.editor.setSelStart(1);
                QTest::keyClick(&t.editor, Qt::Key_Return);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        editor.setSyntaxDefinition(blockDefinition());
        editor.setEnableLineFoldings(true);
        load("a {\n\tb\n\tc {\n\t\td\n\t}\n}\ne");
        settle();
        editor.ToggleLineFold(2);
        editor.ToggleLineFold(0);
        ASSERT_FALSE(editor.lines()->lineIsVisible(1));
        clock.now += 200;
        c.edit(*this);
        EXPECT_EQ(hiddenWithoutFold(), QList<int>());
        settle();
        EXPECT_EQ(hiddenWithoutFold(), QList<int>());
    }
}

// Once the highlighter is idle after an edit, every line is coloured as a fresh load colours it.
TEST_F(EditConsistency, ColoursAfterAnEditEqualAFreshLoad)
{
    QStringList comment = {"/* start"};
    for (int i = 0; i < 200; ++i)
        comment << QStringLiteral("Name %1").arg(i);
    comment << "*/"
            << "Name after";
    const QString longComment = comment.join('\n');
    // Lines below the screen that a comment opened above them colours.
    const QString belowTheScreen = longComment.mid(longComment.indexOf('\n'));
    struct Case {
        const char *name;
        QString loaded;
        std::function<void(EditConsistency &)> edit;
        bool lineComments = false; // the shipped definition: line comments and strings too
    };
    const QList<Case> cases = {
        {"paste a comment's end with a line break near its top", longComment,
            [](EditConsistency &t) {
                t.editor.setSelStart(t.editor.CharPosAtLineNum(3));
                t.paste("*/\n");
            }},
        {"open a comment above lines that open one themselves", "a\nb /* c\nName\nd */ Name\nName",
            [](EditConsistency &t) {
                t.editor.setSelStart(0);
                t.paste("/*");
            }},
        {"delete a comment's end", longComment,
            [](EditConsistency &t) {
                t.editor.changeSelection(t.editor.CharPosAtLineNum(201), 2, false);
                QTest::keyClick(&t.editor, Qt::Key_Backspace);
            }},
        // Joined, the line comment takes in the comment's start: the lines
        // below, coloured from the end of the line joined, start in nothing now.
        {"join a line comment's start to a comment's start", "Name (A) //\n/* start" + belowTheScreen,
            [](EditConsistency &t) {
                t.editor.setSelStart(t.editor.CharPosAtLineNum(1) - 1);
                QTest::keyClick(&t.editor, Qt::Key_Delete);
            },
            true},
        {"undo a Return that split a string before a comment's start", "Name (S, \"a/* b\")" + belowTheScreen,
            [](EditConsistency &t) {
                t.editor.setSelStart(11);
                QTest::keyClick(&t.editor, Qt::Key_Return);
                t.settle();
                t.editor.Undo();
            },
            true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        editor.setSyntaxDefinition(c.lineComments ? bracketdef() : commentDefinition());
        load(c.loaded);
        settle();
        clock.now += 200;
        c.edit(*this);
        settle();
        EditorProbe fresh;
        loadAfresh(fresh);
        EXPECT_EQ(orvane::test::colouringDifferences(*editor.lines(), *fresh.lines()), "");
    }
}

// Deleting a selection rebuilds the line; it is coloured again at once, as
// typed text keeps its colours, instead of showing plain until a later paint.
TEST_F(EditConsistency, DeletingASelectionKeepsTheLineColoured)
{
    editor.setSyntaxDefinition(commentDefinition());
    load("Name (A) Name (B)\nx");
    settle();
    editor.changeSelection(5, 3, false);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    EXPECT_TRUE(editor.lines()->getLine(0)->isHighlighted());
    editor.changeSelection(0, 4, false);
    editor._EditCut_Action();
    EXPECT_TRUE(editor.lines()->getLine(0)->isHighlighted());
}

// A definition whose block-start marker the engine rejects marks no block: Return goes on.
TEST_F(EditConsistency, ReturnWithABrokenBlockMarker)
{
    auto def = std::make_shared<HighlightDefinition>();
    def->loadFromXml(QStringLiteral("<highlightDefinition><name>b</name>"
                                    "<blockStartMarker indent=\"1\">\\{(</blockStartMarker>"
                                    "<blockEndMarker>^\\s*\\}</blockEndMarker></highlightDefinition>"));
    editor.setSyntaxDefinition(def);
    editor.setEnableLineFoldings(true);
    load("a {");
    editor.setSelStart(3);
    EXPECT_NO_THROW(QTest::keyClick(&editor, Qt::Key_Return));
    EXPECT_EQ(editor.Text(), "a {\n");
}

// Edits made while the highlighter is still working through the document:
// once it is idle, every line, empty ones included, is coloured as a fresh
// load colours it. Right after the edit, a line coloured at once is coloured
// as it will stay: never from the end of a line still waiting for its colours.
TEST_F(EditConsistency, ColoursAfterEditsWhileHighlightingEqualAFreshLoad)
{
    QStringList openOnTop = {"/* open"};
    for (int i = 1; i < 28; ++i)
        openOnTop << QStringLiteral("Name (N%1, %1)").arg(i);
    struct Case {
        const char *name;
        QString loaded;
        // Slices of one yield point the highlighter runs between typing an x
        // at the start and the edit; -1: no x, the event loop runs it as it comes.
        int slices;
        std::function<void(EditConsistency &)> edit;
    };
    const QList<Case> cases = {
        {"lines pasted into a comment while the lines below it wait",
            "Device (A)\n{\n/* c1\nc2\nc3\nc4\nc5\nc6\nc7 */\n}", 5,
            [](EditConsistency &t) {
                t.editor.setSelStart(t.editor.CharPosAtLineNum(3) + 1);
                t.paste("p\nq\nr\ns");
            }},
        {"line ends pasted below a comment left open", openOnTop.join('\n') + '\n', -1,
            [](EditConsistency &t) {
                QTest::keyClick(&t.editor, Qt::Key_Down);
                t.paste("\n\n");
            }},
    };
    const auto def = bracketdef();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        editor.setSyntaxDefinition(def);
        editor.setEnableLineFoldings(true);
        load(c.loaded);
        clock.now += 200;
        if (c.slices >= 0) {
            editor.highlighter()->setSliceBudget(0);
            QTest::keyClick(&editor, 'x');
            for (int i = 0; i < c.slices; ++i)
                editor.highlighter()->runSlice();
        }
        c.edit(*this);
        EditorProbe fresh;
        loadAfresh(fresh);
        ASSERT_EQ(fresh.LineCount(), editor.LineCount());
        for (int i = 0; i < fresh.LineCount(); ++i) {
            const TextLine &mine = *editor.lines()->getLine(i);
            if (!mine.isHighlighted())
                continue;
            EXPECT_EQ(orvane::test::colouringOf(mine), orvane::test::colouringOf(*fresh.lines()->getLine(i)))
                << "line " << i << " right after the edit";
        }
        settle();
        EXPECT_EQ(orvane::test::colouringDifferences(*editor.lines(), *fresh.lines()), "");
    }
}

// Backspace empties the last line, a block's end: it is no block end any
// more, and the block above folds as in a fresh load of the same text.
TEST_F(EditConsistency, AnEmptiedLastLineLosesItsBlockEnd)
{
    editor.setSyntaxDefinition(bracketdef());
    editor.setEnableLineFoldings(true);
    load("Device (A)\n{\n    Name (B, 1)\n}");
    settle();
    editor.setSelStart(editor.TextLength());
    QTest::keyClick(&editor, Qt::Key_Backspace);
    settle();
    EditorProbe fresh;
    loadAfresh(fresh);
    ASSERT_EQ(editor.LineCount(), 4);
    EXPECT_FALSE(editor.lines()->getLine(3)->isBlockEnd);
    EXPECT_EQ(orvane::test::colouringDifferences(*editor.lines(), *fresh.lines()), "");
    editor.ToggleLineFold(1);
    fresh.ToggleLineFold(1);
    for (int i = 0; i < editor.LineCount(); ++i)
        EXPECT_EQ(editor.lines()->lineIsVisible(i), fresh.lines()->lineIsVisible(i)) << "line " << i;
}
