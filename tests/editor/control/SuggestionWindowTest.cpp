#include "editor/control/SuggestionWindow.h"
#include "editor/syntax/AutocompleteOptions.h"

#include "editor/text/Message.h"
#include "editor/text/MessageCenter.h"
#include "editor/text/MessageReceiver.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Kinds = QList<SuggestionWindow::Notice>;

// The least of an editor the popup needs: it answers the options request and
// records every message the popup sends, as (kind, argument).
class StandInEditor : public MessageReceiver
{
public:
    explicit StandInEditor(SuggestionWindow &popup) : popup(popup) { MessageCenter::registerForMessage(this, &popup); }
    ~StandInEditor() override { MessageCenter::unregisterReceiver(this); }

    // Replies within the call, by writing into the message. The log entry is added last, and an
    // options request is logged with an invalid QVariant, as it carries no argument here.
    void receiveMessage(Message &m) override
    {
        const SuggestionWindow::Notice kind = SuggestionWindow::noticeOf(m);
        QVariant argument;
        switch (kind) {
        case SuggestionWindow::Cancelled:
            argument = SuggestionWindow::focusBackOf(m);
            break;
        case SuggestionWindow::OptionsWanted:
            // Without a value the request goes unanswered, which is a different case from
            // answering with an empty list.
            if (answer) {
                auto options = std::make_shared<AutocompleteOptions>();
                options->Options = *answer;
                SuggestionWindow::answerOptions(m, options);
            }
            break;
        case SuggestionWindow::KeyTyped:
            argument = SuggestionWindow::typedKeyOf(m);
            // The swap happens on the typed key, before the options request that follows it, so
            // that request already gets the new list. The value stays in next and serves later
            // keys as well.
            if (next)
                answer = next;
            break;
        case SuggestionWindow::OptionChosen:
            argument = SuggestionWindow::chosenOptionOf(m);
            break;
        }
        received.append({kind, argument});
    }
    // Drops the arguments, for tests that check which messages came and in what order.
    QList<SuggestionWindow::Notice> kinds() const
    {
        QList<SuggestionWindow::Notice> out;
        for (const auto &r : received)
            out.append(r.first);
        return out;
    }

    SuggestionWindow &popup;
    std::optional<QStringList> answer = QStringList {"alpha", "beta", "gamma"};
    std::optional<QStringList> next; // the answer after a typed key
    QList<QPair<SuggestionWindow::Notice, QVariant>> received;
};

struct Opened {
    SuggestionWindow popup;
    StandInEditor editor {popup};
    Opened()
    {
        popup.show(100, 100);
        // Showing the popup has sent an options request; clearing it leaves the log with just what
        // the test itself causes.
        editor.received.clear();
    }
};

} // namespace

TEST(SuggestionWindow, ShowsTheOptionsWithTheFirstSelected)
{
    Opened o;
    EXPECT_TRUE(o.popup.isVisible());
    ASSERT_EQ(o.popup.optionList->count(), 3);
    EXPECT_EQ(o.popup.optionList->currentRow(), 0);
    EXPECT_EQ(o.popup.pos(), QPoint(100, 100));

    SuggestionWindow nothing;
    StandInEditor silent(nothing);
    // With no answer there is nothing to list, and the popup stays hidden.
    silent.answer.reset();
    nothing.show(10, 10);
    EXPECT_FALSE(nothing.isVisible());
}

TEST(SuggestionWindow, KeysThatCloseOrChoose)
{
    const struct {
        Qt::Key key;
        SuggestionWindow::Notice kind;
        // For Cancelled this is the flag read by focusBackOf; for OptionChosen it is the text of
        // the selected row, here the first.
        QVariant value;
    } cases[] = {
        {Qt::Key_Escape, SuggestionWindow::Cancelled, true},
        {Qt::Key_Backspace, SuggestionWindow::Cancelled, true},
        {Qt::Key_Delete, SuggestionWindow::Cancelled, true},
        {Qt::Key_Return, SuggestionWindow::OptionChosen, "alpha"},
        {Qt::Key_Enter, SuggestionWindow::OptionChosen, "alpha"},
        {Qt::Key_Tab, SuggestionWindow::OptionChosen, "alpha"},
        {Qt::Key_Space, SuggestionWindow::OptionChosen, "alpha"},
    };
    for (const auto &c : cases) {
        // Each key closes the popup, so every case needs a fresh one.
        Opened o;
        QTest::keyClick(o.popup.optionList, c.key);
        ASSERT_EQ(o.editor.received.size(), 1) << c.key;
        EXPECT_EQ(o.editor.received[0].first, c.kind) << c.key;
        EXPECT_EQ(o.editor.received[0].second, c.value) << c.key;
        EXPECT_TRUE(o.popup.isVisible()); // not closed inside the handler
        // The closing is left to the event loop, so the test waits up to a second for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !o.popup.isVisible(); }, 1000)) << c.key;
        o.popup.optionList_LostFocus(); // the focus goes as it closes: nothing more is sent
        EXPECT_EQ(o.editor.received.size(), 1) << c.key;
    }
}

TEST(SuggestionWindow, ClicksArrowsAndFocus)
{
    {
        Opened o;
        QTest::keyClick(o.popup.optionList, Qt::Key_Down);
        EXPECT_EQ(o.popup.optionList->currentRow(), 1);
        EXPECT_TRUE(o.editor.received.isEmpty());
        QTest::keyClick(o.popup.optionList, Qt::Key_Return);
        EXPECT_EQ(o.editor.received.value(0).second, QVariant("beta"));
    }
    {
        Opened o;
        const QRect row = o.popup.optionList->visualItemRect(o.popup.optionList->item(2));
        // The click goes to the viewport because visualItemRect gives the row in viewport
        // coordinates.
        QTest::mouseClick(o.popup.optionList->viewport(), Qt::LeftButton, {}, row.center());
        ASSERT_EQ(o.editor.received.size(), 1);
        EXPECT_EQ(o.editor.received[0], qMakePair(SuggestionWindow::OptionChosen, QVariant("gamma")));
        EXPECT_EQ(o.popup.optionList->currentRow(), 2); // the list's own click handling ran
    }
    {
        Opened o;
        o.popup.optionList_LostFocus();
        // Losing the focus cancels with false, where Escape, Backspace and Delete cancel with
        // true.
        EXPECT_EQ(o.editor.received.value(0), qMakePair(SuggestionWindow::Cancelled, QVariant(false)));
    }
}

TEST(SuggestionWindow, TypedKeysGoToTheEditorAndRefill)
{
    Opened o;
    o.editor.next = QStringList {"alphabet"};
    QTest::keyClick(o.popup.optionList, Qt::Key_L);
    // The editor hears of the key before it is asked for options again, so it can offer a list
    // that fits the new text. The row shown afterwards comes from that second request.
    EXPECT_EQ(o.editor.kinds(), (Kinds {SuggestionWindow::KeyTyped, SuggestionWindow::OptionsWanted}));
    EXPECT_EQ(o.editor.received[0].second, QVariant("l"));
    ASSERT_EQ(o.popup.optionList->count(), 1);
    EXPECT_EQ(o.popup.optionList->currentItem()->text(), "alphabet");

    o.editor.received.clear();
    // An empty list after a key makes the popup cancel itself, with the focus-back flag set.
    o.editor.next = QStringList {};
    QTest::keyClick(o.popup.optionList, Qt::Key_X);
    EXPECT_EQ(o.editor.kinds(),
        (Kinds {SuggestionWindow::KeyTyped, SuggestionWindow::OptionsWanted, SuggestionWindow::Cancelled}));
    EXPECT_EQ(o.editor.received[2].second, QVariant(true));

    Opened unanswered;
    // Clearing the answer after opening leaves the request that follows the key unanswered; the
    // popup then cancels just as it does for an empty list.
    unanswered.editor.answer.reset();
    QTest::keyClick(unanswered.popup.optionList, Qt::Key_Z);
    EXPECT_EQ(unanswered.editor.kinds(),
        (Kinds {SuggestionWindow::KeyTyped, SuggestionWindow::OptionsWanted, SuggestionWindow::Cancelled}));
}

TEST(SuggestionWindow, SizeAndPlace)
{
    const int screen = QGuiApplication::primaryScreen()->geometry().height();
    SuggestionWindow popup;
    StandInEditor editor(popup);
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << QString("w%1").arg(i);
    editor.answer = ten;
    popup.show(0, screen - 20);
    // Ten rows of 14 pixels plus 4 make 144, unless half the screen is less. Placed 20 pixels
    // above the bottom edge, the popup would hang off the screen, so its top moves up.
    EXPECT_EQ(popup.height(), qMin(10 * 14 + 4, screen / 2));
    EXPECT_EQ(popup.y() + popup.height(), screen); // moved up onto the screen

    SuggestionWindow many;
    StandInEditor manyEditor(many);
    QStringList lots;
    for (int i = 0; i < 400; ++i)
        lots << QString("w%1").arg(i);
    manyEditor.answer = lots;
    many.show(0, 0);
    // 400 rows would need 5604 pixels; the height stops at half the screen.
    EXPECT_EQ(many.height(), screen / 2);

    SuggestionWindow wide;
    StandInEditor wideEditor(wide);
    const QString longOption = "superlongwordtocheckautosizingofoptionswindow";
    wideEditor.answer = QStringList {longOption};
    wideEditor.next = QStringList {"a"};
    wide.show(0, 0);
    // The width follows the option's text in the popup's own font, plus 10 pixels.
    const int expected = QFontMetrics(wide.font()).horizontalAdvance(longOption) + 10;
    EXPECT_EQ(wide.width(), expected);
    // The key refills the list with the single option "a".
    QTest::keyClick(wide.optionList, Qt::Key_S);
    EXPECT_EQ(wide.width(), expected); // a shorter list keeps the width
}
