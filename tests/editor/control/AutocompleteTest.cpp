/*
 * Drives inline completion and the popup list with simulated key presses on an editor. The fixture
 * answers prefix requests from a fixed word list and records what was asked, so a test can check
 * the question as well as the outcome. Typing fills the trailing suggestion; Tab then accepts it,
 * opens the list or is typed as a plain tab, depending on what is on offer.
 */
#include "EditorProbe.h"

#include "editor/control/SuggestionWindow.h"
#include "editor/syntax/AutocompleteOptions.h"
#include "editor/text/Message.h"
#include "editor/text/MessageCenter.h"

#include <QListWidget>
#include <QTest>

namespace {

struct Autocomplete : EditorFixture {
    QStringList words = {"Device", "DeviceName", "Method", "Scope"};
    QStringList asked;

    void SetUp() override
    {
        editor.EnableAutocomplete = true;
        editor.onAutocompleteOptionsForPrefix = [this](const QString &prefix) {
            asked << prefix;
            // Matching uses the part after the last full stop, so "Scope.devi" looks for "devi"; a
            // prefix without a full stop is matched whole.
            const QString last = prefix.section('.', -1);
            auto options = std::make_shared<AutocompleteOptions>();
            for (const QString &w : words) {
                if (w.startsWith(last, Qt::CaseInsensitive))
                    options->Options << w;
            }
            // Starts from the first option and is cut back against each option in turn, ignoring
            // case. Device and DeviceName leave "Device" in the first option's spelling; no
            // options leave it empty.
            options->LongestCommonPrefix = options->Options.isEmpty() ? QString() : options->Options.first();
            for (const QString &o : options->Options) {
                int n = 0;
                while (n < o.size() && n < options->LongestCommonPrefix.size()
                       && o.at(n).toLower() == options->LongestCommonPrefix.at(n).toLower())
                    ++n;
                options->LongestCommonPrefix.truncate(n);
            }
            return options;
        };
        // The editor windows' rule: Tab opens completion when there is something to offer.
        editor.onShouldTriggerAutocomplete
            = [](const QString &key, bool hasOptions) { return key == "\t" && hasOptions; };
    }
    void typeAtEnd(const QString &text)
    {
        editor.setSelStart(editor.TextLength());
        QTest::keyClicks(&editor, text);
    }
};

} // namespace

TEST_F(Autocomplete, TrailingSuggestionAndTabAcceptItsCommonPrefix)
{
    load("x\n");
    typeAtEnd("De");
    // Device and DeviceName both match, so the suggestion stops at their common part and ends in
    // an ellipsis.
    EXPECT_EQ(editor.trailingSuggestion, QString("vice") + QChar(0x2026));
    QTest::keyClick(&editor, Qt::Key_Tab);
    EXPECT_EQ(editor.Text(), "x\nDevice");
    EXPECT_FALSE(editor.currentSuggestionWindow) << "accepted without the popup";
}

TEST_F(Autocomplete, SingleOptionSuggestsItsRestWithoutEllipsis)
{
    load("");
    typeAtEnd("Met");
    EXPECT_EQ(editor.trailingSuggestion, "hod");
    load("Method");
    editor.setSelStart(6);
    EXPECT_EQ(editor.trailingSuggestion, "") << "an option equal to the whole text suggests nothing";
}

TEST_F(Autocomplete, TabOpensThePopupAndAChosenOptionReplacesTheTypedComponent)
{
    load("");
    typeAtEnd("Scope.devi");
    EXPECT_EQ(asked.last(), "Scope.devi");
    editor.trailingSuggestion.clear(); // "ce…" would be accepted at once; ask for the list
    QTest::keyClick(&editor, Qt::Key_Tab);
    ASSERT_TRUE(editor.currentSuggestionWindow);
    SuggestionWindow *popup = editor.currentSuggestionWindow.get();
    ASSERT_EQ(popup->optionList->count(), 2);
    // A letter typed in the popup goes to the text, the list follows it.
    QTest::keyClick(popup->optionList, 'c');
    EXPECT_EQ(editor.Text(), "Scope.devic");
    // Rows keep the order of the word list, so row 1 is DeviceName. Accepting it replaces "devic"
    // and leaves "Scope." alone.
    popup->optionList->setCurrentRow(1);
    QTest::keyClick(popup->optionList, Qt::Key_Return);
    EXPECT_EQ(editor.Text(), "Scope.DeviceName");
    EXPECT_FALSE(editor.currentSuggestionWindow);
    QApplication::processEvents();
    editor.Undo();
    EXPECT_EQ(editor.Text(), "") << "the completion joins the typing group";
}

TEST_F(Autocomplete, NoOptionsNoSuggestionAndTabIsTyped)
{
    load("");
    typeAtEnd("zz");
    EXPECT_EQ(editor.trailingSuggestion, "");
    QTest::keyClick(&editor, Qt::Key_Tab);
    // With no options the trigger callback returns false, so the key goes into the text like any
    // other.
    EXPECT_EQ(editor.Text(), "zz\t");
    load(".");
    editor.setSelStart(1);
    asked.clear();
    QTest::keyClick(&editor, Qt::Key_Tab);
    EXPECT_TRUE(asked.isEmpty()) << "a lone full stop asks for nothing";
}

TEST_F(Autocomplete, ChoosingNearTheTextStartNeverReachesBeforeIt)
{
    load("Dev");
    editor.setSelStart(1); // the word around the caret is longer than what precedes it
    QTest::keyClick(&editor, Qt::Key_Tab);
    ASSERT_TRUE(editor.currentSuggestionWindow);
    SuggestionWindow *popup = editor.currentSuggestionWindow.get();
    Message chosen(popup, popup);
    // The message carries 4, more than the one character before the caret. Only "D" may give way
    // to "Device"; "ev" after the caret stays, which makes "Deviceev".
    chosen.addInfo(1, 4);
    chosen.addInfo(2, QStringLiteral("Device"));
    MessageCenter::sendMessage(chosen);
    EXPECT_EQ(editor.Text(), "Deviceev") << "only the typed character before the caret is replaced";
}
