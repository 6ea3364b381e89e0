/*
 * Edits and scrolls a field whose back buffer lives on between passes, then checks that reused
 * rows look like painted ones. The first test holds each case against a full repaint right away
 * and, once the highlighter has ended, against a second field built from the first one's final
 * state. The second test plants a pixel in the buffer and follows it from row to row, which tells
 * a moved row from one painted again. Each pass starts from the picture the last one left, so the
 * passes inside an edit are part of its case.
 */
#include "DrawnField.h"

#include "editor/syntax/LineHighlighter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A field whose highlighter can be run to its end, as the event loop runs it between keys.
struct SettledField : DrawnField {
    using DrawnField::DrawnField;
    // Events are processed at least once, even when the highlighter is not running yet. After ten
    // seconds the loop gives up without reporting it, so a highlighter that never ends cannot hang
    // the tests.
    void settle()
    {
        QElapsedTimer t;
        t.start();
        do
            QApplication::processEvents();
        while (highlighter()->isRunning() && t.elapsed() < 10000);
    }
};

QString mixedLines(int n)
{
    QStringList list;
    for (int i = 1; i <= n; ++i) {
        if (i % 7 == 0)
            list << QStringLiteral("    Name (_ADR, 0x%1)  // a longer line than the others")
                        .arg(i, 4, 16, QLatin1Char('0'));
        else if (i % 5 == 0)
            list << QString();
        else
            list << QStringLiteral("  Store (Local%1, Local0)").arg(i % 8);
    }
    return list.join(QLatin1Char('\n'));
}

// Runs no pass between the keys, so the next pass has to take in all of their edits at once.
void type(SettledField &field, Qt::Key key, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(&field, key);
}

// Line and column count from 0, in lines of the document, not rows on screen; the column is not
// checked against the line's length.
void caretTo(SettledField &field, int line, int column)
{
    field.setSelStart(field.CharPosAtLineNum(line) + column);
}

void foldLines(SettledField &field)
{
    field.setEnableLineFoldings(true);
    field.line(2)->isBlockStart = true;
    field.line(4)->isBlockEnd = true;
    field.ToggleLineFold(2);
}

} // namespace

// After an edit that adds or removes lines, rows are moved rather than painted
// again where they can be: the result must be the picture a first pass paints.
TEST(RowReuse, EditedViewIsPaintedAsAFirstPassPaintsIt)
{
    const auto none = [](SettledField &) {};
    // setUp shapes the picture that rows are later moved from; edit works on it and may call pass
    // itself, so that its next step starts from an intermediate picture.
    struct Case {
        const char *name;
        std::function<void(SettledField &)> setUp, edit;
    };
    const Case cases[] = {
        {"Return in a line", none,
            [](SettledField &f) {
                caretTo(f, 3, 4);
                type(f, Qt::Key_Return);
            }},
        {"Returns until the view scrolls", none,
            [](SettledField &f) {
                caretTo(f, 8, 2);
                type(f, Qt::Key_Return, 14);
            }},
        {"Returns at the top of a scrolled view", [](SettledField &f) { f.setScrollPosition(6); },
            [](SettledField &f) {
                caretTo(f, 8, 0);
                type(f, Qt::Key_Return, 3);
            }},
        {"Backspace joins a line to the one above", none,
            [](SettledField &f) {
                caretTo(f, 6, 0);
                type(f, Qt::Key_Backspace);
            }},
        {"forward Delete of a line end", none,
            [](SettledField &f) {
                f.setSelStart(f.CharPosAtLineNum(4) + f.GetLine(4).size() - 1);
                type(f, Qt::Key_Delete);
            }},
        {"paste of several lines", none,
            [](SettledField &f) {
                caretTo(f, 2, 3);
                f.setSelText(QStringLiteral("One\n  Two\nThree (Four)\n"));
            }},
        {"removal of a selection across lines", none,
            [](SettledField &f) {
                caretTo(f, 3, 2);
                f.setSelLength(f.CharPosAtLineNum(7) - f.SelStart());
                f.pass();
                type(f, Qt::Key_Backspace);
            }},
        {"undo and redo of a Return", none,
            [](SettledField &f) {
                caretTo(f, 5, 3);
                type(f, Qt::Key_Return);
                // With a pass after the Return and after the Undo, rows go down, up and down
                // again, each time from the picture just made.
                f.pass();
                f.Undo();
                f.pass();
                f.Redo();
            }},
        {"selection below an added line", none,
            [](SettledField &f) {
                caretTo(f, 3, 1);
                f.setSelLength(f.CharPosAtLineNum(5) + 5 - f.SelStart());
                // The selected rows are in the picture before a line is added above them, so they
                // are candidates for moving with their selection colour.
                f.pass();
                f.Insert(f.CharPosAtLineNum(1), QStringLiteral("Added\n"));
            }},
        {"bookmarks and the dirty bar",
            [](SettledField &f) {
                f.setDisplayDirtyLines(true);
                f.AddBookmark(6);
                f.AddBookmark(10);
            },
            [](SettledField &f) {
                caretTo(f, 4, 1);
                type(f, Qt::Key_Return, 2);
                // Two lines are added and one is taken away again, in separate passes, so the
                // marks in the gutter have to follow in both directions.
                f.pass();
                type(f, Qt::Key_Backspace);
            }},
        {"Undo back to the saved text takes the dirty bar away",
            [](SettledField &f) { f.setDisplayDirtyLines(true); },
            [](SettledField &f) {
                caretTo(f, 4, 1);
                type(f, Qt::Key_Return);
                f.pass();
                f.Undo();
            }},
        {"Return below a fold", foldLines,
            [](SettledField &f) {
                caretTo(f, 8, 2);
                type(f, Qt::Key_Return, 2);
            }},
        {"Return above a fold", foldLines,
            [](SettledField &f) {
                caretTo(f, 1, 2);
                type(f, Qt::Key_Return);
            }},
        {"Return at the end of a folded line", foldLines,
            [](SettledField &f) {
                f.setSelStart(f.CharPosAtLineNum(2) + f.GetLine(2).size() - 1);
                type(f, Qt::Key_Return);
            }},
        {"Backspace joins the line below a fold to its closing line", foldLines,
            [](SettledField &f) {
                caretTo(f, 5, 0);
                type(f, Qt::Key_Backspace);
            }},
        {"lines removed above a fold", foldLines,
            [](SettledField &f) {
                caretTo(f, 0, 2);
                f.setSelLength(f.CharPosAtLineNum(1) + 3 - f.SelStart());
                f.pass();
                type(f, Qt::Key_Backspace);
            }},
        {"scroll past a fold", foldLines,
            [](SettledField &f) {
                f.setScrollPosition(3);
                f.pass();
                caretTo(f, 9, 0);
                type(f, Qt::Key_Return);
                f.pass();
                f.setScrollPosition(1);
            }},
        {"scroll down and back", none,
            [](SettledField &f) {
                f.setScrollPosition(3);
                f.pass();
                f.setScrollPosition(1);
            }},
    };
    // With line numbers, an added line changes the gutter of the rows below it although their text
    // stays the same; without them that difference is gone.
    for (const bool lineNumbers : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (lineNumbers ? ", line numbers" : ", no line numbers"));
            SettledField field(600, 230);
            // A paint hook that takes line indexes has renumbered rows painted again, as the next
            // test shows, and then these cases would not exercise moved rows.
            field.onPaintBelowLine = nullptr;
            field.setDisplayLineNumbers(lineNumbers);
            field.setText(mixedLines(40));
            field.settle();
            c.setUp(field);
            field.pass();
            c.edit(field);
            // The pass the keys paint, against painting every row at that moment.
            const QImage afterKeys = field.pass();
            // No events are processed between the two passes, so the full repaint sees the same
            // colours and the same text as the pass before it.
            field.InvalidateAllLines();
            EXPECT_TRUE(afterKeys == field.pass()) << "right after the edit";
            // And once the edited lines were coloured, against a field that never changed.
            field.settle();
            const QImage repainted = field.pass();

            // The same document, marks and view, painted once.
            SettledField fresh(600, 230);
            // Everything below is read from field after its edits, never from the case, so the
            // copy needs no knowledge of what was done. The text goes in first because bookmarks,
            // flags, folds and offsets all refer to it.
            fresh.onPaintBelowLine = nullptr;
            fresh.setDisplayLineNumbers(lineNumbers);
            fresh.setDisplayDirtyLines(field.DisplayDirtyLines());
            fresh.setText(field.Text());
            fresh.settle();
            for (int line : field.BookmarkList())
                fresh.AddBookmark(line);
            fresh.setEnableLineFoldings(field.EnableLineFoldings());
            for (int line = 0; line < field.LineCount(); ++line) {
                // The dirty flags stem from edits this field never went through, and the block
                // flags have to be there before its folds are toggled.
                fresh.line(line)->isDirty = field.line(line)->isDirty;
                fresh.line(line)->isBlockStart = field.line(line)->isBlockStart;
                fresh.line(line)->isBlockEnd = field.line(line)->isBlockEnd;
            }
            for (int line = 0; line < field.LineCount(); ++line)
                if (field.lines()->lineIsFolded(line))
                    fresh.ToggleLineFold(line);
            fresh.setSelStart(field.SelStart());
            fresh.setSelLength(field.SelLength());
            // Set last, so no earlier setter has the final say on the view. The check after it
            // makes sure both pictures start at the same row.
            fresh.setScrollPosition(field.ScrollPosition());
            EXPECT_EQ(fresh.ScrollPosition(), field.ScrollPosition());
            const QImage once = fresh.pass();
            EXPECT_TRUE(repainted == once);
        }
    }
}

// The rows below a Return keep their pixels, one row lower; the rows of a
// scroll keep theirs, moved by the scroll.
TEST(RowReuse, RowsBelowAReturnAndScrolledRowsAreMovedNotPainted)
{
    SettledField field(600, 230);
    field.onPaintBelowLine = nullptr;
    field.setText(mixedLines(40));
    field.settle();
    caretTo(field, 2, 3);
    field.pass();
    const int h = field.TextHeight();
    // A mark no pass paints, in the row of line 6 (the longest one), just
    // right of its text, where glyphs may still reach.
    int x = 0;
    int y = 0;
    field.XYAtCharPos(field.CharPosAtLineNum(7) - 1, x, y);
    x += h / 2;
    // Written straight into the buffer, behind the field's back: painting the row would wipe it
    // out, so it survives only where pixels are moved.
    field.mBackBuffer.setPixel(x, 6 * h + 1, 0x00FF00);
    type(field, Qt::Key_Return);
    field.pass();
    EXPECT_EQ(rgbAt(field.mBackBuffer, x, 7 * h + 1), 0x00FF00u) << "line 6 is now in row 7";
    EXPECT_EQ(rgbAt(field.mBackBuffer, x, 6 * h + 1), DrawnField::kBack);

    field.setScrollPosition(2);
    field.pass();
    EXPECT_EQ(rgbAt(field.mBackBuffer, x, 5 * h + 1), 0x00FF00u) << "two rows up";

    // With a paint hook that takes line indexes, renumbered rows are painted again.
    std::vector<int> painted;
    field.onPaintBelowLine = [&](int line, QPainter &, int, int, int, int) { painted.push_back(line); };
    field.setScrollPosition(3);
    field.pass();
    EXPECT_EQ(rgbAt(field.mBackBuffer, x, 4 * h + 1), 0x00FF00u) << "a scroll renumbers nothing";
    const int rows = field.linesOnScreen;
    EXPECT_EQ(painted, (std::vector<int> {1 + rows, 2 + rows})) << "the rows that came into view or were cut off";
    caretTo(field, 4, 0);
    // Gets the caret's move painted beforehand, so the next pass has only the Return to deal with.
    field.pass();
    type(field, Qt::Key_Return);
    painted.clear();
    field.pass();
    EXPECT_EQ(rgbAt(field.mBackBuffer, x, 5 * h + 1), DrawnField::kBack);
    EXPECT_EQ(painted.size(), size_t(field.linesOnScreen - 1)) << "all rows from the edited line on";
}
