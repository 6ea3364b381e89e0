// The control on a Linux desktop: Ctrl+letter keys never edit, the caret keys
// do what Linux editors do, the pointer is tracked without a button, the wheel
// and touchpads scroll by the desktop's setting, and the selection stays light.
// Keys, pointer and wheel come both through QTest and as the events X11 hands
// to Qt (key code, modifiers and the control character as text).
#include "DrawnField.h"
#include "EditorProbe.h"
#include "support/Contrast.h"

#include <QPalette>
#include <QTest>
#include <QWheelEvent>

namespace {

using orvane::test::contrast;

struct LinuxDesktop : EditorFixture {
    // A key press as X11 delivers it; answers whether the editor took it.
    bool x11Key(Qt::Key key, Qt::KeyboardModifiers mods, const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(&editor, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(&editor, &release);
        return press.isAccepted();
    }

    void wheel(QPoint pixels, QPoint angle, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPointF at(editor.width() / 2.0, editor.height() / 2.0);
        QWheelEvent e(at, editor.mapToGlobal(at), pixels, angle, Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&editor, &e);
    }

    static QString numbered(int n)
    {
        QStringList lines;
        for (int i = 0; i < n; ++i)
            lines << QStringLiteral("Name (L%1, %1)").arg(i);
        return lines.join('\n');
    }
};

} // namespace

// Under X11 Ctrl+H arrives with U+0008, Ctrl+A with U+0001, Ctrl+\ and Ctrl+]
// with U+001C and U+001D, Ctrl+K and Ctrl+L with the page codes: none of them
// deletes, moves or scrolls; the key is left to the window's shortcuts.
TEST_F(LinuxDesktop, CtrlLetterKeysNeverEdit)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
    };
    const QList<Case> cases = {
        {Qt::Key_H, Qt::ControlModifier, QString(QChar(8))},
        {Qt::Key_A, Qt::ControlModifier, QString(QChar(1))},
        {Qt::Key_Backslash, Qt::ControlModifier, QString(QChar(0x1C))},
        {Qt::Key_BracketRight, Qt::ControlModifier, QString(QChar(0x1D))},
        {Qt::Key_K, Qt::ControlModifier, QString(QChar(11))},
        {Qt::Key_L, Qt::ControlModifier, QString(QChar(12))},
        {Qt::Key_D, Qt::ControlModifier, QString(QChar(4))},
        {Qt::Key_H, Qt::MetaModifier, QString(QChar(8))},
        {Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(8))},
    };
    load(numbered(100));
    editor.setSelStart(editor.CharPosAtLineNum(50) + 4);
    editor.setScrollPosition(40);
    const QString text = editor.Text();
    for (const Case &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.mods).toString().toStdString());
        EXPECT_FALSE(x11Key(c.key, c.mods, c.text));
        EXPECT_EQ(editor.Text(), text);
        EXPECT_EQ(editor.CaretPos(), editor.CharPosAtLineNum(50) + 4);
        EXPECT_EQ(editor.ScrollPosition(), 40);
    }
    QTest::keyClick(&editor, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(editor.Text(), text);
}

// The caret keys as Linux editors have them: without Shift they drop a
// selection and move from its moving end, with Shift they extend it.
TEST_F(LinuxDesktop, CaretKeysMoveAsOnLinux)
{
    struct Case {
        const char *name;
        int selStart, selLength, caret; // before: the caret is the selection's anchor
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int afterStart, afterLength;
        QString text; // after the key
    };
    // Line 0 is offsets 0-13, line 1 is 14-23.
    const QString loaded = QStringLiteral("one two three\nfour five");
    const QList<Case> cases = {
        {"Home: line start", 9, 0, 9, Qt::Key_Home, Qt::NoModifier, 0, 0, loaded},
        {"End: line end", 9, 0, 9, Qt::Key_End, Qt::NoModifier, 13, 0, loaded},
        {"Home on the second line", 19, 0, 19, Qt::Key_Home, Qt::NoModifier, 14, 0, loaded},
        {"Ctrl+Home: document start", 19, 0, 19, Qt::Key_Home, Qt::ControlModifier, 0, 0, loaded},
        {"Ctrl+End: document end", 2, 0, 2, Qt::Key_End, Qt::ControlModifier, 23, 0, loaded},
        {"Ctrl+Left: word left", 10, 0, 10, Qt::Key_Left, Qt::ControlModifier, 8, 0, loaded},
        {"Ctrl+Right: word right", 5, 0, 5, Qt::Key_Right, Qt::ControlModifier, 7, 0, loaded},
        {"Shift+Home extends to the line start", 9, 0, 9, Qt::Key_Home, Qt::ShiftModifier, 0, 9, loaded},
        {"Shift+End extends to the line end", 9, 0, 9, Qt::Key_End, Qt::ShiftModifier, 9, 4, loaded},
        {"Ctrl+Shift+End extends to the document end", 9, 0, 9, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 9,
            14, loaded},
        {"Ctrl+Shift+Home extends to the document start", 16, 0, 16, Qt::Key_Home,
            Qt::ControlModifier | Qt::ShiftModifier, 0, 16, loaded},
        {"Home drops a selection", 4, 3, 4, Qt::Key_Home, Qt::NoModifier, 0, 0, loaded},
        {"End drops a selection", 4, 3, 4, Qt::Key_End, Qt::NoModifier, 13, 0, loaded},
        {"Home goes to the line of the moving end", 4, 13, 4, Qt::Key_Home, Qt::NoModifier, 14, 0, loaded},
        {"End goes to the line of the moving end", 4, 13, 17, Qt::Key_End, Qt::NoModifier, 13, 0, loaded},
        {"Ctrl+Home drops a selection", 15, 3, 15, Qt::Key_Home, Qt::ControlModifier, 0, 0, loaded},
        {"Ctrl+End drops a selection", 2, 3, 2, Qt::Key_End, Qt::ControlModifier, 23, 0, loaded},
        {"Shift+End extends a selection", 4, 3, 4, Qt::Key_End, Qt::ShiftModifier, 4, 9, loaded},
        {"Shift+Tab types nothing", 4, 0, 4, Qt::Key_Backtab, Qt::ShiftModifier, 4, 0, loaded},
        {"Ctrl+Backspace deletes the word before", 7, 0, 7, Qt::Key_Backspace, Qt::ControlModifier, 4, 0,
            "one  three\nfour five"},
        {"Ctrl+Delete deletes the word after", 4, 0, 4, Qt::Key_Delete, Qt::ControlModifier, 4, 0,
            "one  three\nfour five"},
    };
    const auto select = [this](const Case &c) {
        editor.changeSelection(c.caret, 0, false);
        editor.changeSelection(c.selStart, c.selLength, false);
        ASSERT_EQ(editor.CaretPos(), c.caret);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load(loaded);
        clock.now += 200;
        select(c);
        QTest::keyClick(&editor, c.key, c.mods);
        EXPECT_EQ(editor.SelStart(), c.afterStart);
        EXPECT_EQ(editor.SelLength(), c.afterLength);
        EXPECT_EQ(editor.Text(), c.text);
        // The same key as X11 sends it: no text for the caret keys.
        load(loaded);
        clock.now += 200;
        select(c);
        EXPECT_TRUE(x11Key(c.key, c.mods, QString()));
        EXPECT_EQ(editor.SelStart(), c.afterStart);
        EXPECT_EQ(editor.SelLength(), c.afterLength);
        EXPECT_EQ(editor.Text(), c.text);
    }
}

// Page Up and Page Down take the caret a page of rows at its column and the
// view along with it; Shift extends the selection; a fold is one row.
TEST_F(LinuxDesktop, PageKeysMoveTheCaretByAPageAtItsColumn)
{
    struct Case {
        const char *name;
        int line, column; // the caret before
        int top; // the top row before
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int afterLine, afterColumn, afterTop;
        int selectedLines; // with Shift: the lines the selection spans, else 0
    };
    load(numbered(300));
    const int page = editor.MaxVisibleLines() - 1;
    ASSERT_GT(page, 5);
    const QList<Case> cases = {
        {"Page Down", 10, 6, 5, Qt::Key_PageDown, Qt::NoModifier, 10 + page, 6, 5 + page, 0},
        {"Page Up", 100, 6, 95, Qt::Key_PageUp, Qt::NoModifier, 100 - page, 6, 95 - page, 0},
        {"Page Up on the first page goes to the start", 3, 6, 0, Qt::Key_PageUp, Qt::NoModifier, 0, 0, 0, 0},
        {"Page Down on the last page goes to the end", 296, 6, 300 - page - 1, Qt::Key_PageDown, Qt::NoModifier, 299,
            16, 300 - page - 1, 0},
        {"Shift+Page Down selects a page", 10, 6, 5, Qt::Key_PageDown, Qt::ShiftModifier, 10, 6, 5 + page, page + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load(numbered(300));
        clock.now += 200;
        editor.setScrollPosition(c.top);
        // A caret placed by the pointer sets the column that vertical moves keep.
        QTest::mouseClick(
            &editor, Qt::LeftButton, Qt::NoModifier, editor.pointAt(editor.CharPosAtLineNum(c.line) + c.column));
        ASSERT_EQ(editor.CaretPos(), editor.CharPosAtLineNum(c.line) + c.column);
        ASSERT_EQ(editor.ScrollPosition(), c.top);
        EXPECT_TRUE(x11Key(c.key, c.mods, QString()));
        EXPECT_EQ(editor.CaretPos(), editor.CharPosAtLineNum(c.afterLine) + c.afterColumn);
        EXPECT_EQ(editor.ScrollPosition(), c.afterTop);
        if (c.selectedLines) {
            EXPECT_EQ(editor.LineNumAtCharPos(editor.SelStart() + editor.SelLength())
                          - editor.LineNumAtCharPos(editor.SelStart()) + 1,
                c.selectedLines);
            EXPECT_EQ(editor.SelStart() + editor.SelLength(), editor.CharPosAtLineNum(10 + page) + 6);
        } else {
            EXPECT_EQ(editor.SelLength(), 0);
        }
    }
    // A selection is dropped; typing after Page Down types where the caret went.
    load(numbered(300));
    editor.changeSelection(editor.CharPosAtLineNum(2), 5, false);
    EXPECT_TRUE(x11Key(Qt::Key_PageDown, Qt::NoModifier, QString()));
    EXPECT_EQ(editor.SelLength(), 0);
    EXPECT_EQ(editor.LineNumAtCharPos(editor.CaretPos()), 2 + page);
    QTest::keyClick(&editor, 'z');
    EXPECT_TRUE(editor.GetLine(2 + page).contains('z'));

    // With a fold above, a page counts the fold's row once.
    editor.setSyntaxDefinition(blockDefinition());
    editor.setEnableLineFoldings(true);
    QString folded = QStringLiteral("a {\n");
    for (int i = 0; i < 20; ++i)
        folded += QStringLiteral("\tinside %1\n").arg(i);
    folded += QStringLiteral("}\n") + numbered(200);
    load(folded);
    for (int i = 0; i < 1000 && editor.highlighterRunning(); ++i)
        QApplication::processEvents();
    editor.lines()->toggleLineFolding(0);
    const int hidden = editor.lines()->invisibleLines();
    ASSERT_GE(hidden, 20);
    editor.setSelStart(0);
    EXPECT_TRUE(x11Key(Qt::Key_PageDown, Qt::NoModifier, QString()));
    EXPECT_EQ(editor.LineNumAtCharPos(editor.CaretPos()), hidden + page);
}

// Alt with a letter is the menus' key and types nothing; a character that
// X11 gives with AltGr (a level shift, not Alt) is typed.
TEST_F(LinuxDesktop, AltLetterTypesNothingAndAltGrCharactersAreTyped)
{
    load("ab");
    editor.setSelStart(1);
    EXPECT_FALSE(x11Key(Qt::Key_X, Qt::AltModifier, QStringLiteral("x")));
    EXPECT_FALSE(x11Key(Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier, QStringLiteral("X")));
    EXPECT_FALSE(x11Key(Qt::Key_1, Qt::AltModifier, QStringLiteral("1")));
    EXPECT_EQ(editor.Text(), "ab");
    EXPECT_TRUE(x11Key(Qt::Key_At, Qt::GroupSwitchModifier, QStringLiteral("@")));
    EXPECT_TRUE(x11Key(Qt::Key_BraceLeft, Qt::NoModifier, QStringLiteral("{")));
    EXPECT_EQ(editor.Text(), "a@{b");
    // Alt still works the caret and deletion keys by word.
    EXPECT_TRUE(x11Key(Qt::Key_Backspace, Qt::AltModifier, QString()));
    EXPECT_EQ(editor.Text(), "a@b");
}

// A character above U+FFFF typed as two key events, one per surrogate, is
// one character; a half without its partner is dropped.
TEST_F(LinuxDesktop, SurrogateHalvesTypedApartMakeOneCharacter)
{
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    load("ab");
    editor.setSelStart(1);
    EXPECT_TRUE(x11Key(Qt::Key_unknown, Qt::NoModifier, emoji.left(1)));
    EXPECT_EQ(editor.Text(), "ab") << "the high half waits";
    EXPECT_EQ(editor.CaretPos(), 1);
    EXPECT_TRUE(x11Key(Qt::Key_unknown, Qt::NoModifier, emoji.right(1)));
    EXPECT_EQ(editor.Text(), "a" + emoji + "b");
    EXPECT_EQ(editor.TextLength(), 3);
    EXPECT_EQ(editor.CaretPos(), 2);
    QTest::keyClick(&editor, Qt::Key_Left);
    EXPECT_EQ(editor.CaretPos(), 1);

    // A lone low half, and a high half followed by another key, type nothing of the half.
    load("ab");
    editor.setSelStart(1);
    EXPECT_TRUE(x11Key(Qt::Key_unknown, Qt::NoModifier, emoji.right(1)));
    EXPECT_TRUE(x11Key(Qt::Key_unknown, Qt::NoModifier, emoji.left(1)));
    EXPECT_TRUE(x11Key(Qt::Key_C, Qt::NoModifier, QStringLiteral("c")));
    EXPECT_EQ(editor.Text(), "acb");
    EXPECT_TRUE(x11Key(Qt::Key_unknown, Qt::NoModifier, emoji));
    EXPECT_EQ(editor.Text(), "ac" + emoji + "b");
}

// Moves without a button reach the control: the cursor follows text and
// gutter, and the fold column outlines the block under the pointer until the
// pointer moves on.
TEST_F(LinuxDesktop, PointerMovesDriveTheCursorAndTheBlockOutline)
{
    editor.setSyntaxDefinition(blockDefinition());
    editor.setEnableLineFoldings(true);
    editor.HighlightBlocksOnMouseOverGutter = true; // as the editor windows have it
    load("a {\n\tb\n}\nc");
    for (int i = 0; i < 1000 && editor.highlighterRunning(); ++i)
        QApplication::processEvents();
    const int foldColumn = editor.LineNumOffset() - 4;
    const int row1 = editor.pointAt(editor.CharPosAtLineNum(1)).y();

    QTest::mouseMove(&editor, QPoint(editor.LineNumOffset() + 30, row1));
    EXPECT_EQ(editor.cursor().shape(), Qt::IBeamCursor);
    QTest::mouseMove(&editor, QPoint(foldColumn, row1));
    EXPECT_EQ(editor.cursor().shape(), Qt::ArrowCursor);
    ASSERT_TRUE(editor.MouseOverBlock.has_value());
    EXPECT_EQ(editor.MouseOverBlock->value("startLine").toInt(), 0);
    QTest::mouseMove(&editor, QPoint(editor.LineNumOffset() + 30, row1));
    EXPECT_FALSE(editor.MouseOverBlock.has_value());

    // The outline a fold click leaves goes once the pointer moves into the text.
    const int row0 = editor.pointAt(0).y();
    QTest::mouseClick(&editor, Qt::LeftButton, Qt::NoModifier, QPoint(foldColumn, row0));
    EXPECT_TRUE(editor.lines()->lineIsFolded(0));
    QTest::mouseMove(&editor, QPoint(editor.LineNumOffset() + 30, row0));
    EXPECT_FALSE(editor.MouseOverBlock.has_value());

    // A motion event as X11 delivers it: no button held.
    QMouseEvent move(QEvent::MouseMove, QPointF(foldColumn, row0), editor.mapToGlobal(QPointF(foldColumn, row0)),
        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&editor, &move);
    EXPECT_EQ(editor.cursor().shape(), Qt::ArrowCursor);
}

// A notch scrolls the desktop's wheelScrollLines() rows; touchpads' small
// angle and pixel steps add up until they make a row.
TEST_F(LinuxDesktop, WheelAndTouchpadScrollByTheDesktopsSetting)
{
    const int perNotch = QApplication::wheelScrollLines();
    struct Case {
        const char *name;
        QList<std::pair<QPoint, QPoint>> events; // pixel delta, angle delta
        int rows; // scrolled down
    };
    load(numbered(300));
    const int rowHeight = editor.TextHeight();
    const QList<Case> cases = {
        {"one notch down (X11 button 5)", {{{}, {0, -120}}}, perNotch},
        {"two notches up after three down",
            {{{}, {0, -120}}, {{}, {0, -120}}, {{}, {0, -120}}, {{}, {0, 120}}, {{}, {0, 120}}}, perNotch},
        {"eighths of a notch from a touchpad", QList<std::pair<QPoint, QPoint>>(8, {{}, {0, -15}}), perNotch},
        {"pixels from a touchpad", {{{0, -rowHeight / 2}, {0, -15}}, {{0, -rowHeight / 2 - 1}, {0, -15}}}, 1},
        {"a partial step alone", {{{0, -rowHeight / 3}, {0, -5}}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load(numbered(300));
        editor.setScrollPosition(100);
        for (const auto &[pixels, angle] : c.events)
            wheel(pixels, angle);
        EXPECT_EQ(editor.ScrollPosition(), 100 + c.rows);
    }
}

// Shift turns the wheel's vertical turn into a horizontal scroll, down going right.
TEST_F(LinuxDesktop, ShiftWheelScrollsAcross)
{
    const int perNotch = QApplication::wheelScrollLines();
    QStringList wide;
    for (int i = 0; i < 100; ++i)
        wide << QString(400, QChar('x'));
    load(wide.join('\n'));
    editor.setScrollPosition(10);
    editor.setScrollPositionX(100);
    wheel({}, {0, -120}, Qt::ShiftModifier);
    EXPECT_EQ(editor.ScrollPositionX(), 100 + 5 * perNotch);
    EXPECT_EQ(editor.ScrollPosition(), 10);
    wheel({}, {0, 240}, Qt::ShiftModifier);
    EXPECT_EQ(editor.ScrollPositionX(), 100 - 5 * perNotch);
    wheel({0, -10}, {0, -15}, Qt::ShiftModifier); // a touchpad's pixels
    EXPECT_EQ(editor.ScrollPositionX(), 100 - 5 * perNotch + 10);
    EXPECT_EQ(editor.ScrollPosition(), 10);
}

// The selection is a light form of the desktop's highlight, so blue and teal
// tokens stay readable on it.
TEST_F(LinuxDesktop, SelectionColourKeepsColouredTextReadable)
{
    QPalette saturated = QApplication::palette();
    const QPalette original = saturated;
    saturated.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    saturated.setColor(QPalette::Base, Qt::white);
    QApplication::setPalette(saturated);
    EditorProbe fresh;
    fresh.setText("Name");
    fresh.show();
    QApplication::processEvents();
    const QColor selection = fresh.TextSelectionColor();
    QApplication::setPalette(original);
    EXPECT_GE(contrast(selection, QColor(0x00, 0x00, 0xFF)), 4.5);
    EXPECT_GE(contrast(selection, QColor(0x00, 0x80, 0x80)), 3.0);
    EXPECT_EQ(selection.hue(), QColor(0x30, 0x8C, 0xC6).hue()) << "still the desktop's hue";
}

// The thick caret at a line's end stands right of the last glyph, not on it.
TEST(LinuxDesktopCaret, CaretAtALinesEndLeavesTheLastGlyphClear)
{
    DrawnField field(300, 100);
    field.setText(QStringLiteral("WWW\nWWWW"));
    field.hasFocus = true;
    const int y = field.rowMiddle(0);
    const QImage plain = field.pass();
    field.setSelStart(3);
    const int x = field.xAt(3);
    field.CaretState = true;
    const QImage withCaret = field.pass();
    for (int column = field.xAt(2); column < x; ++column)
        EXPECT_EQ(rgbAt(withCaret, column, y), rgbAt(plain, column, y)) << "column " << column;
    EXPECT_EQ(rgbAt(withCaret, x, y), 0xFF0000u);
    EXPECT_EQ(rgbAt(withCaret, x + 1, y), 0xFF0000u);
}
