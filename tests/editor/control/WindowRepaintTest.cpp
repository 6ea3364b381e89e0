// What the window shows, read back from its backing store, against the
// control's own picture: a pass the control asks for repaints only the rows
// that changed and its transient drawings, so everything else must still be
// right on screen from earlier passes.
#include "DrawnField.h"

#include "editor/syntax/HighlightDefinition.h"
#include "editor/syntax/LineHighlighter.h"
#include "editor/text/GapBuffer.h"
#include "support/SoakSettings.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <random>

namespace {

class ShownField : public DrawnField
{
public:
    using CodeEditField::overlayOnScreen;
    using CodeEditField::unshown;
    using DrawnField::DrawnField;

    // The window's pixels, as the last passes left them.
    QImage onScreen() { return screen()->grabWindow(winId()).toImage().convertToFormat(QImage::Format_RGB32); }

    // Pixels that differ between two pictures of the control, outside the
    // transient drawings the window is known to show.
    int differences(const QImage &a, const QImage &b)
    {
        const QImage x = a.convertToFormat(QImage::Format_RGB32);
        const QImage y = b.convertToFormat(QImage::Format_RGB32);
        if (x.size() != y.size())
            return -1;
        int wrong = 0;
        for (int row = 0; row < x.height(); ++row)
            for (int column = 0; column < x.width(); ++column)
                if (x.pixel(column, row) != y.pixel(column, row) && !overlayOnScreen.contains(QPoint(column, row)))
                    ++wrong;
        return wrong;
    }

    // Pixels of the window that differ from the back buffer.
    int wrongPixels() { return differences(onScreen(), mBackBuffer); }

    // Shown with `count` numbered lines, rows moved rather than painted again
    // unless a line hook is wanted; with `ragged`, every third line runs on
    // almost to the right edge.
    bool showLines(int count, bool hook = false, bool ragged = false)
    {
        if (!hook)
            onPaintBelowLine = nullptr;
        QString text = numberedLines(count);
        if (ragged) {
            QStringList lines = text.split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < lines.size(); i += 3)
                lines[i] += QStringLiteral(" runs on and on to the right");
            text = lines.join(QLatin1Char('\n'));
        }
        setText(text);
        show();
        return QTest::qWaitForWindowExposed(this);
    }

    bool colouring() { return highlighter()->isRunning(); }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(this, &press);
    }
};

} // namespace

// Edits of every shape (in a row, across lines, rows moving up and down,
// selections, scrolls), each painted by the pass it asks for, with rows moved
// in the buffer and, with a line hook, painted again instead; rows moved
// where longer or shorter rows were.
TEST(WindowRepaint, TheWindowShowsTheBufferAfterEveryChange)
{
    struct Case {
        const char *name;
        bool hook;
        bool ragged;
    };
    for (const Case &c : {Case {"rows moved", false, false}, Case {"rows painted again", true, false},
             Case {"long and short rows moved over each other", false, true}}) {
        SCOPED_TRACE(c.name);
        ShownField field(360, 220);
        ASSERT_TRUE(field.showLines(80, c.hook, c.ragged));
        field.setSelStart(field.CharPosAtLineNum(4) + 2);
        field.Redraw(false);

        const std::vector<std::pair<const char *, std::function<void()>>> steps = {
            {"a character", [&] { field.key(Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); }},
            {"a Return", [&] { field.key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }},
            {"another Return", [&] { field.key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }},
            {"a Backspace joining lines", [&] { field.key(Qt::Key_Backspace); }},
            {"the caret down", [&] { field.key(Qt::Key_Down); }},
            {"a selection over three lines",
                [&] {
                    field.key(Qt::Key_Down, Qt::ShiftModifier);
                    field.key(Qt::Key_Down, Qt::ShiftModifier);
                    field.key(Qt::Key_Down, Qt::ShiftModifier);
                }},
            {"the selection deleted", [&] { field.key(Qt::Key_Delete); }},
            {"a scroll by two lines", [&] { field.setScrollPosition(2); }},
            {"a Return after the scroll", [&] { field.key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }},
            {"the end of the text", [&] { field.key(Qt::Key_End, Qt::ControlModifier); }},
            {"lines removed at the end",
                [&] {
                    field.setSelStart(field.CharPosAtLineNum(field.LineCount() - 3));
                    field.setSelLength(field.TextLength() - field.SelStart());
                    field.key(Qt::Key_Delete);
                }},
        };
        for (const auto &[name, step] : steps) {
            step();
            EXPECT_EQ(field.wrongPixels(), 0) << "after " << name;
            EXPECT_TRUE(field.unshown.isEmpty()) << "after " << name;
        }
    }
}

// A pass the window asks for over part of the control copies what it names;
// rows that changed outside it follow in a pass of their own.
TEST(WindowRepaint, APartialPassOfTheWindowLeavesNoChangedRowBehind)
{
    ShownField field(360, 220);
    ASSERT_TRUE(field.showLines(80));
    field.Redraw(false);
    ASSERT_EQ(field.wrongPixels(), 0);

    // Line 6 changes behind the window's back (it gets an icon); the window
    // then repaints its top corner only.
    auto icon = std::make_shared<QImage>(8, 8, QImage::Format_RGB32);
    icon->fill(Qt::red);
    field.lines()->getLine(6)->setIcon(icon);
    field.InvalidateLine(6);
    field.repaint(QRect(0, 0, 40, field.TextHeight()));
    EXPECT_FALSE(field.unshown.isEmpty()) << "row 6 is in the buffer, not yet on screen";
    // The window delivers the pass it was asked for on its next update request.
    EXPECT_TRUE(QTest::qWaitFor([&] { return field.unshown.isEmpty(); }));
    EXPECT_EQ(field.wrongPixels(), 0);
}

// The caret goes where it is and leaves no trace where it was.
TEST(WindowRepaint, TheCaretLeavesNoTrace)
{
    ShownField field(360, 220);
    ASSERT_TRUE(field.showLines(40));
    field.hasFocus = true;
    field.setSelStart(field.CharPosAtLineNum(3) + 3);
    field.CaretState = true;
    field.Redraw(false);
    const QRect first = field.overlayOnScreen.boundingRect();
    ASSERT_FALSE(first.isEmpty()) << "the caret is drawn";
    const QImage shown = field.onScreen();
    EXPECT_NE(shown.pixel(first.topLeft()), field.mBackBuffer.pixel(first.topLeft()));

    field.key(Qt::Key_Down);
    field.key(Qt::Key_Right);
    EXPECT_FALSE(field.overlayOnScreen.contains(first.topLeft()));
    EXPECT_EQ(field.wrongPixels(), 0);
}

// An edited line keeps its old runs until the highlighter colours it, and
// they no longer fit its text (a blank's run now over a character paints no
// glyph): once coloured, its row is painted again without waiting for the
// caret's next blink or another key.
TEST(WindowRepaint, AnEditedLineShowsItsNewColoursOnceColoured)
{
    ShownField field(500, 220);
    auto def = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(def->loadFromXml(QFileInfo(QStringLiteral(ORVANE_RESOURCES_DIR "/Definitions/Bracketdef.xml"))));
    field.setSyntaxDefinition(def);
    field.onPaintBelowLine = nullptr;
    field.setText(QStringLiteral("Method (A)\n{\n    If ((Local0 == One))\n    {\n    }\n}\n"));
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !field.colouring(); }));
    field.setSelStart(field.CharPosAtLineNum(2) + 12);

    const std::vector<std::pair<const char *, std::function<void()>>> steps = {
        {"a Return", [&] { field.key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }},
        {"a word typed",
            [&] {
                for (const QChar c : QStringLiteral("Zero"))
                    field.key(Qt::Key_A, Qt::NoModifier, QString(c));
            }},
        {"a Backspace", [&] { field.key(Qt::Key_Backspace); }},
        {"another Backspace", [&] { field.key(Qt::Key_Backspace); }},
    };
    for (const auto &[name, step] : steps) {
        step();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !field.colouring(); })) << name;
        QApplication::processEvents();
        const QImage shown = field.onScreen();
        // Every row painted afresh from the colours the lines have now.
        field.InvalidateAllLines();
        field.Redraw(false);
        EXPECT_EQ(field.differences(field.onScreen(), shown), 0) << "after " << name;
    }
}

// Scrolling by pages puts the rows straight onto the window and leaves the
// buffer behind. A turn of the event loop with nothing else to do catches it
// up, so the first key repaints only its own row; a line that changed in
// between is shown too.
TEST(WindowRepaint, AnIdleTurnAfterScrollingCatchesTheBufferUp)
{
    ShownField field(360, 220);
    ASSERT_TRUE(field.showLines(200, true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !field.colouring(); }));
    const int caret = field.CharPosAtLineNum(123) + 2;
    field.setSelStart(caret);
    for (const int top : {40, 80, 120})
        field.setScrollPosition(top);
    ASSERT_GT(field.wrongPixels(), 0) << "the last scroll went straight onto the window";

    auto icon = std::make_shared<QImage>(8, 8, QImage::Format_RGB32);
    icon->fill(Qt::red);
    field.lines()->getLine(121)->setIcon(icon);
    field.InvalidateLine(121);
    const QImage before = field.onScreen();
    field.painted.clear();
    QApplication::processEvents();
    EXPECT_EQ(field.painted.size(), size_t(field.linesOnScreen));
    EXPECT_TRUE(QTest::qWaitFor([&] { return field.wrongPixels() == 0 && field.unshown.isEmpty(); }));
    EXPECT_GT(field.differences(field.onScreen(), before), 0) << "the changed line is shown";

    field.painted.clear();
    field.key(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_TRUE(std::all_of(field.painted.begin(), field.painted.end(), [](int line) { return line == 123; }))
        << "the key's pass repaints no row but its own";
    EXPECT_EQ(field.wrongPixels(), 0);
    EXPECT_EQ(field.GetLine(123), QStringLiteral("lixne 124\n"));
}

// A caret placed far from the text's gap gets it in an idle turn: the first
// key there moves no text.
TEST(WindowRepaint, AnIdleTurnMovesTheGapToTheCaret)
{
    ShownField field(360, 220);
    ASSERT_TRUE(field.showLines(20000));
    const int caret = field.CharPosAtLineNum(12003) + 2;
    field.setSelStart(caret);
    ASSERT_NE(field.TextStorage()->GapStart(), caret);
    EXPECT_TRUE(QTest::qWaitFor([&] { return field.TextStorage()->GapStart() == caret; }));
    field.key(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(field.GetLine(12003), QStringLiteral("lixne 12004\n"));
}

// The window's picture once everything is idle equals a fresh paint of the
// colours the lines have, whatever came in between: a new text loaded before
// or after the window shows, the definition set before or after it, the
// highlighter's slices at their smallest or not, and window passes, resizes,
// partial repaints, scrolls, hiding and keys in any order while it colours.
// A comment left open above a closing brace makes a row that is coloured
// twice on load (first as code, then as comment). ORVANE_SOAK_SEED runs it
// long; it runs on a real window system as well.
TEST(WindowRepaint, TheWindowEndsShowingTheLinesColoursWhateverThePassesOrder)
{
    auto def = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(def->loadFromXml(QFileInfo(QStringLiteral(ORVANE_RESOURCES_DIR "/Definitions/Bracketdef.xml"))));
    std::vector<uint32_t> defaults(40);
    std::iota(defaults.begin(), defaults.end(), 1u);
    for (const uint32_t seed : orvane::test::soakSeeds(defaults)) {
        std::mt19937 rng(seed);
        const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        ShownField field(200 + pick(400), 40 + pick(300));
        field.onPaintBelowLine = nullptr;
        field.highlighter()->setSliceBudget(pick(2) ? 1 : 2'000'000);
        const auto setDefinition = [&] {
            field.setSyntaxDefinition(def);
            field.setEnableLineFoldings(true);
        };
        enum { DefinitionFirst, DefinitionAfterText, DefinitionMidway };
        const int definitionWhen = pick(3);
        if (definitionWhen == DefinitionFirst)
            setDefinition();
        QString text = QStringLiteral(
            "DefinitionBlock (\"\", \"DSDT\", 2, \"X\", \"Y\", 1)\n{\n/* Device (PCI0) { Name (A, 1)\n}\n");
        for (int i = pick(30); i > 0; --i)
            text += QStringLiteral("Name (B%1, 1) // %2\n").arg(i).arg(i % 3 ? QString() : QStringLiteral("*/"));
        const bool textFirst = pick(2);
        if (textFirst)
            field.setText(text);
        field.show();
        if (!textFirst) {
            for (int i = pick(3); i > 0; --i)
                QApplication::processEvents();
            field.setText(text);
        }
        if (definitionWhen == DefinitionAfterText)
            setDefinition();
        std::string steps;
        for (int step = 0; step < 14; ++step) {
            if (definitionWhen == DefinitionMidway && step == 4)
                setDefinition();
            switch (pick(9)) {
            case 0:
                steps += 'p';
                QApplication::processEvents();
                break;
            case 1:
                steps += 'z';
                field.resize(200 + pick(400), 40 + pick(300));
                break;
            case 2:
                steps += 'u';
                field.update(QRect(pick(300), pick(200), 1 + pick(200), 1 + pick(100)));
                break;
            case 3:
                steps += 'r';
                field.repaint(QRect(pick(300), pick(200), 1 + pick(200), 1 + pick(100)));
                break;
            case 4:
                steps += 'D';
                field.Redraw(false);
                break;
            case 5:
                steps += 'h';
                field.hide();
                field.show();
                break;
            case 6:
                steps += 's';
                field.setScrollPosition(pick(3));
                break;
            case 7:
                steps += 'k';
                field.setSelStart(field.CharPosAtLineNum(pick(field.LineCount())));
                field.key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                break;
            case 8:
                steps += 'b';
                field.setSelStart(field.CharPosAtLineNum(pick(field.LineCount())));
                field.key(Qt::Key_Backspace);
                break;
            }
        }
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", steps " << steps);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !field.colouring(); }));
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            // A window manager answers resizes in its own time, and may leave
            // a window hidden and shown at once unmapped: nothing to compare.
            for (QSize size; size != field.size();) {
                size = field.size();
                QTest::qWait(100);
            }
            if (!QTest::qWaitForWindowExposed(&field, 1000)) {
                qWarning("seed %u: the window was not mapped again", seed);
                continue;
            }
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return field.unshown.isEmpty(); }));
        QApplication::processEvents();
        const QImage shown = field.onScreen();
        field.InvalidateAllLines();
        field.Redraw(false);
        EXPECT_EQ(field.differences(field.onScreen(), shown), 0);
    }
}
