/*
 * Hands the field messages built by hand and checks what it does with each: queue a changed range,
 * mark a line for repainting, paint at once, call the owner or answer a popup. Calling
 * receiveMessage directly makes the reaction immediate, so no event loop is needed except where a
 * test waits for the highlighter. Loading text leaves ranges and marks of its own, so the tests
 * clear these before sending a message whose effect they count.
 */
#include "ServicesProbe.h"

#include "editor/control/SuggestionWindow.h"
#include "editor/syntax/AutocompleteOptions.h"
#include "editor/syntax/LineHighlighter.h"
#include "editor/text/LineManager.h"
#include "editor/text/Message.h"
#include "editor/text/MessageCenter.h"
#include "editor/text/ModifiedLineRangeManager.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// The kind goes in slot 1 and the arguments in slots 2 and 3. An argument left out leaves its slot
// absent rather than empty, which lets a test use hasInfo(3) to tell whether the receiver wrote an
// answer there.
Message from(const void *sender, int kind, QVariant arg2 = {}, QVariant arg3 = {})
{
    Message m(sender, sender);
    m.addInfo(1, kind);
    if (arg2.isValid())
        m.addInfo(2, arg2);
    if (arg3.isValid())
        m.addInfo(3, arg3);
    return m;
}

// No line end follows the last row, so rows(7) makes a document of exactly 7 lines; a trailing one
// would add an empty eighth.
QString rows(int count)
{
    QStringList r;
    for (int i = 0; i < count; ++i)
        r << QStringLiteral("row %1").arg(i);
    return r.join('\n');
}

} // namespace

TEST(CodeEditFieldMessages, ChangedLinesAreQueuedForTheHighlighter)
{
    ServicesProbe f;
    f.setText(rows(10));
    f.modifiedLines()->Clear();
    Message m = from(f.lines(), LineManager::LinesChanged, 4, 3);
    f.receiveMessage(m);
    ASSERT_EQ(f.modifiedLines()->RangeCount(), 1);
    auto range = f.modifiedLines()->NextRange();
    EXPECT_EQ(range->offset(), 4);
    EXPECT_EQ(range->length(), 3);
}

// The caret line is re-highlighted at once only while the highlighter runs
// and only when the change starts on it; the range is queued either way.
TEST(CodeEditFieldMessages, CaretLineIsHighlightedAtOnceWhileTheHighlighterRuns)
{
    struct Case {
        int first;
        bool running;
        bool atOnce;
    };
    for (const Case &c : {Case {2, true, true}, Case {1, true, false}, Case {2, false, false}}) {
        SCOPED_TRACE(c.first);
        ServicesProbe f;
        f.setText(rows(10));
        f.setCaretPos(f.CharPosAtLineNum(2));
        ASSERT_EQ(f.CaretLine(), 2);
        if (c.running)
            f.highlighter()->start();
        // Loading starts the highlighter, so the idle case has to let that pass finish on the
        // event loop first.
        if (!c.running) {
            QTRY_VERIFY(!f.highlighter()->isRunning());
        }
        ASSERT_EQ(f.highlighter()->isRunning(), c.running);
        f.modifiedLines()->Clear();
        f.resetMarks();
        Message m = from(f.lines(), LineManager::LinesChanged, c.first, 3);
        f.receiveMessage(m);
        EXPECT_EQ(f.invalidLines().contains(2), c.atOnce);
        EXPECT_EQ(f.modifiedLines()->RangeCount(), 1);
    }
}

TEST(CodeEditFieldMessages, HighlighterReportsReachTheOwner)
{
    ServicesProbe f;
    f.setText(rows(5));
    f.showForPainting();
    int completed = 0;
    f.onHighlightingComplete = [&] { ++completed; };

    f.resetMarks();
    Message line = from(f.highlighter(), LineHighlighter::LineColoured, 3);
    f.receiveMessage(line);
    EXPECT_TRUE(f.invalidLines().contains(3));
    // A single coloured line is only marked for a later repaint; the report for the whole screen
    // below is what paints at once.
    EXPECT_EQ(f.paints(), 0);

    Message screen = from(f.highlighter(), LineHighlighter::ScreenLinesColoured);
    f.receiveMessage(screen);
    EXPECT_EQ(f.paints(), 1);

    Message done = from(f.highlighter(), LineHighlighter::Finished);
    f.receiveMessage(done);
    EXPECT_EQ(completed, 1);
}

// The highlighter's done notice travels through the bus's queue, so the owner
// hears it later, on the event loop.
TEST(CodeEditFieldMessages, HighlightingCompleteArrivesLater)
{
    ServicesProbe f;
    int completed = 0;
    f.onHighlightingComplete = [&] { ++completed; };
    f.setText(rows(20));
    EXPECT_EQ(completed, 0);
    QTRY_COMPARE(completed, 1);
}

TEST(CodeEditFieldMessages, PopupMessagesCountOnlyFromTheCurrentPopup)
{
    ServicesProbe f;
    f.setText("abc");
    // Only the address matters here: it stands for a sender that is not the field's current popup.
    int stale = 0;
    Message request = from(&stale, SuggestionWindow::OptionsWanted);
    f.receiveMessage(request);
    EXPECT_FALSE(request.hasInfo(3));

    Message unknown = from(&stale, SuggestionWindow::Cancelled, true);
    f.receiveMessage(unknown);
    EXPECT_EQ(f.Text(), "abc");

    // The current popup asking with no options on offer gets an empty answer.
    f.currentSuggestionWindow = std::make_shared<SuggestionWindow>();
    Message asked = from(f.currentSuggestionWindow.get(), SuggestionWindow::OptionsWanted);
    f.receiveMessage(asked);
    ASSERT_TRUE(asked.hasInfo(3));
    // The slot is present but holds a null pointer, so an empty answer can be told apart from a
    // request that was ignored, as the first one was.
    EXPECT_EQ(SuggestionWindow::answeredOptionsOf(asked), nullptr);
}

TEST(CodeEditFieldMessages, LineCountAndLongestLineReports)
{
    ServicesProbe f;
    int count = -1;
    f.onLineCountChanged = [&](int c) { count = c; };
    f.setText(rows(7));
    EXPECT_EQ(count, 7);
    // The 99 differs from the real count on purpose: passing the message's argument on would show
    // up as 99 instead of 7.
    Message m = from(f.lines(), LineManager::LineCountChanged, 99);
    f.receiveMessage(m);
    EXPECT_EQ(count, 7); // the event reports the table's own count
}
