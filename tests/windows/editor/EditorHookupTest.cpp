/*
 * Checks how the editor window wires its code field to completion, the information bar, the scroll
 * bar and the modified mark. Apart from the word list test, each test builds an IsolatedHome
 * before its Window1, so the window starts with that home in place and is destroyed first. The
 * tests then call the field's callbacks directly, send real key events or read pixels from a
 * grabbed picture. Symbols arrive some time after the text is set, so tests that need them wait
 * before moving the caret. Line arguments of the field count from 0, while the bar's text and
 * lastLine() count from 1.
 */
#include "windows/editor/EditorHookup.h"
#include "editor/control/CodeEditField.h"
#include "editor/control/EditFieldControls.h"
#include "editor/syntax/AutocompleteOptions.h"
#include "editor/syntax/PaTrie.h"
#include "support/IsolatedHome.h"
#include "windows/editor/AutocompleteWords.h"
#include "windows/editor/Window1.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Two devices with a _ADR each, so a symbol's name alone can't tell them apart and tests pick by
// line. The line numbers noted here count from 1; subtract 1 before passing one to
// CharPosAtLineNum or ToggleLineFold.
const QString kDevices = QStringLiteral("DefinitionBlock (\"\", \"DSDT\", 2, \"ORVANE\", \"TEST\", 1)\n" // line 1
                                        "{\n"
                                        "    Device (DEVA)\n" // line 3
                                        "    {\n"
                                        "        Name (_ADR, Zero)\n" // line 5
                                        "        Name (_STA, 0x0F)\n"
                                        "    }\n"
                                        "    Device (DEVB)\n" // line 8
                                        "    {\n"
                                        "        Name (_ADR, One)\n" // line 10
                                        "    }\n"
                                        "}\n");

// Gives false if no symbol has appeared after 5 seconds. Callers assert on the result, because the
// lookups that follow mean nothing without symbols.
bool waitForSymbols(CodeEditField *code)
{
    // qWaitFor keeps processing events between checks, so work queued by setText can finish; a
    // plain sleep would block it.
    return QTest::qWaitFor([code] { return code->SymbolCount() > 0; }, 5000);
}

} // namespace

// The word list: 1,800 entries, 12,995 bytes, the named entries in place,
// 1,794 distinct words in the trie.
TEST(EditorHookup, WordListAndTrie)
{
    const QByteArray list(kAutocompleteWords);
    EXPECT_EQ(list.size(), 12995);
    const QList<QByteArray> entries = list.split(' ');
    ASSERT_EQ(entries.size(), 1800);
    EXPECT_EQ(entries[0], "someKey");
    EXPECT_EQ(entries[7], "someKey.subKey1.key.1.2.3.4.5.6");
    EXPECT_EQ(entries[8], "a");
    EXPECT_EQ(entries[27], "act");
    EXPECT_EQ(entries[1798], "youth");
    EXPECT_EQ(entries[1799], "superlongwordtocheckautosizingofoptionswindow");
    const QSet<QByteArray> distinct(entries.begin(), entries.end());
    // Six fewer than the entries, so the list holds repeats and the trie must accept a word it
    // already has.
    EXPECT_EQ(distinct.size(), 1794);
    for (const QByteArray &e : entries)
        EXPECT_FALSE(e.isEmpty());
    EXPECT_TRUE(list.contains(" no-one "));
    EXPECT_LT(list.indexOf(" propose "), list.indexOf(" proposal "));

    const auto trie = EditorHookup::buildWordTrie();
    QString lcp;
    EXPECT_EQ(trie->wordsForPrefix(QStringLiteral("enough"), lcp), QStringList {"enough"});
    // A prefix with dots is answered one segment at a time: entry 7 goes on with "key.1.2.3.4.5.6"
    // after this prefix, yet only "key" is offered.
    EXPECT_EQ(trie->wordsForPrefix(QStringLiteral("someKey.subKey1."), lcp), (QStringList {"final", "key"}));
}

// Completion answers from the trie; Tab opens the list only with options and
// without Alt.
TEST(EditorHookup, CompletionAndTab)
{
    orvane::test::IsolatedHome home;
    Window1 window;
    CodeEditField *code = window.code;
    const auto acc = code->onAutocompleteOptionsForPrefix(QStringLiteral("acc"));
    EXPECT_EQ(acc->Options, (QStringList {"accept", "access", "accident", "accompany", "according", "account"}));
    EXPECT_EQ(acc->Prefix, QStringLiteral("acc"));
    // The common prefix grows no further than what was typed, since "accept" and "accident"
    // already differ at the fourth letter.
    EXPECT_EQ(acc->LongestCommonPrefix, QStringLiteral("acc"));
    const auto none = code->onAutocompleteOptionsForPrefix(QStringLiteral("qqq"));
    EXPECT_TRUE(none->Options.isEmpty());
    EXPECT_TRUE(none->LongestCommonPrefix.isEmpty());

    // The flag tells whether there are options to show. Both a tab and options are needed, so each
    // of the next two calls takes one of them away.
    EXPECT_TRUE(code->onShouldTriggerAutocomplete(QStringLiteral("\t"), true));
    EXPECT_FALSE(code->onShouldTriggerAutocomplete(QStringLiteral("\t"), false));
    EXPECT_FALSE(code->onShouldTriggerAutocomplete(QStringLiteral("a"), true));

    // Through the keyboard: Alt+Tab types a tab after "acc", Tab does not.
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral("acc"));
    QTest::keyClick(code, Qt::Key_Tab, Qt::AltModifier);
    EXPECT_EQ(code->Text(), QStringLiteral("acc\t"));
    code->setText(QString());
    QTest::keyClicks(code, QStringLiteral("acc"));
    QTest::keyClick(code, Qt::Key_Tab);
    // The list opens instead of a tab being typed, and as the common prefix is also "acc" there is
    // nothing to add to the text.
    EXPECT_EQ(code->Text(), QStringLiteral("acc"));
    QTest::keyClick(code, Qt::Key_Escape);
}

// The information bar: caret texts, and the current symbol looked up only when
// the caret changes line while the document has symbols.
TEST(EditorHookup, CaretTextAndCurrentSymbol)
{
    orvane::test::IsolatedHome home;
    Window1 window;
    CodeEditField *code = window.code;
    EXPECT_EQ(window.fieldInfo->TextSelectionInfo(), QStringLiteral("1:0"));
    // The arguments are line, column and selection length; the length appears in brackets, and is
    // left out when nothing is selected, as in "1:0" above.
    code->onSelChanged(12, 4, 17);
    EXPECT_EQ(window.fieldInfo->TextSelectionInfo(), QStringLiteral("12:4 (17)"));
    EXPECT_EQ(window.lastLine(), 12);

    code->setText(kDevices);
    ASSERT_TRUE(waitForSymbols(code));
    // A marker that no lookup in the document could return. If the bar still holds this very
    // pointer after a caret move, no lookup took place.
    const auto sentinel = std::make_shared<DocumentSymbol>(QStringLiteral("sentinel"), 0, QStringLiteral("Name"));
    code->setSelStart(code->CharPosAtLineNum(3)); // line 4, in DEVA's block
    ASSERT_TRUE(window.fieldInfo->currentSymbol());
    EXPECT_EQ(window.fieldInfo->currentSymbol()->Name, QStringLiteral("DEVA"));
    window.fieldInfo->setCurrentSymbol(sentinel);
    code->setSelStart(code->CharPosAtLineNum(3) + 3); // same line: untouched
    EXPECT_EQ(window.fieldInfo->currentSymbol(), sentinel);
    code->setSelStart(code->CharPosAtLineNum(8)); // line 9, in DEVB's block
    EXPECT_EQ(window.fieldInfo->currentSymbol()->Name, QStringLiteral("DEVB"));

    // "None" from code: plain text, folding off, the symbol cleared; the same
    // row again changes nothing, not even the focus.
    window.syntax->setCurrentIndex(0);
    EXPECT_FALSE(code->SyntaxDefinition());
    EXPECT_FALSE(code->EnableLineFoldings());
    EXPECT_FALSE(window.fieldInfo->currentSymbol());
    // Focus is parked on a button first, so that a handler which did its work again and moved the
    // focus to the editor would be noticed.
    window.BevelButton3->setFocus();
    window.syntax_Change();
    EXPECT_NE(QApplication::focusWidget(), code);
    window.fieldInfo->setCurrentSymbol(sentinel);
    code->setSelStart(code->CharPosAtLineNum(2)); // another line, no symbols now
    EXPECT_EQ(window.fieldInfo->currentSymbol(), sentinel);
    EXPECT_EQ(window.lastLine(), 3);
}

// A symbol chosen from the bar selects its line, opening a fold that hides it.
TEST(EditorHookup, ChosenSymbolIsRevealedAndSelected)
{
    orvane::test::IsolatedHome home;
    Window1 window;
    CodeEditField *code = window.code;
    code->setText(kDevices);
    ASSERT_TRUE(waitForSymbols(code));
    ASSERT_TRUE(code->EnableLineFoldings());
    code->ToggleLineFold(2); // folds Device (DEVA)
    const auto symbols = window.fieldInfo->onGetSymbols();
    ASSERT_TRUE(symbols);
    std::shared_ptr<DocumentSymbol> adr;
    for (const auto &s : *symbols)
        if (code->LineNumAtCharPos(s->Offset) == 4)
            adr = s;
    ASSERT_TRUE(adr);
    window.fieldInfo->onSymbolSelected(adr);
    EXPECT_EQ(code->SelStart(), code->CharPosAtLineNum(4));
    // The selection takes in the indentation but not the line feed at the end.
    EXPECT_EQ(code->SelText(), QStringLiteral("        Name (_ADR, Zero)"));
    // A null symbol is accepted and leaves the selection start where it was.
    window.fieldInfo->onSymbolSelected(nullptr);
    EXPECT_EQ(code->SelStart(), code->CharPosAtLineNum(4));
}

// The caret row is pale yellow with grey rules; other rows keep the background.
TEST(EditorHookup, CaretRowIsPaintedAndBarsFollowTheEditor)
{
    orvane::test::IsolatedHome home;
    Window1 window;
    CodeEditField *code = window.code;
    code->setBackColor(QColor(0x10, 0x20, 0x30));
    // Enough rows to make the document much taller than the window, which the scrolling checks at
    // the end rely on.
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("x\n");
    code->setText(text);
    code->setSelStart(code->CharPosAtLineNum(2));
    const QImage picture = code->grab().toImage();
    // Each row holds a single "x" at its left, so a column 40 pixels past the gutter crosses row
    // background and rules, not letters.
    const int x = code->GutterWidth() + 40;
    const int h = code->TextHeight();
    // Scans down for the first grey pixel, which is the upper rule of the caret row. The other
    // samples are offsets from it: half a row down is the fill, h - 1 is the lower rule, and one
    // and a half rows down is the middle of the next row. -1 means no rule was found.
    int caretTop = -1;
    for (int y = 0; y < picture.height(); ++y)
        if (picture.pixelColor(x, y) == QColor(0xCC, 0xCC, 0xCC)) {
            caretTop = y;
            break;
        }
    ASSERT_GE(caretTop, 0);
    EXPECT_EQ(picture.pixelColor(x, caretTop + h / 2), QColor(0xFF, 0xFE, 0xE4));
    EXPECT_EQ(picture.pixelColor(x, caretTop + h - 1), QColor(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(picture.pixelColor(x, caretTop + h + h / 2), QColor(0x10, 0x20, 0x30));

    // The link is tested both ways: moving the bar scrolls the editor, then scrolling the editor
    // moves the bar.
    window.verticalSB->setValue(50);
    EXPECT_EQ(code->ScrollPosition(), 50);
    code->setScrollPosition(10);
    EXPECT_EQ(window.verticalSB->value(), 10);
    EXPECT_GT(window.verticalSB->maximum(), 200);
}

// The modified mark: a load leaves it off, a key sets it, undo clears it.
TEST(EditorHookup, ModifiedMarkFollowsTheUndoHistory)
{
    orvane::test::IsolatedHome home;
    Window1 window;
    window.setWindowTitle(QStringLiteral("Editor 3"));
    window.code->setText(QStringLiteral("Scope (_SB) {}"));
    EXPECT_FALSE(window.isWindowModified());
    window.code->setFocus();
    QTest::keyClick(window.code, Qt::Key_X);
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Editor 3"));
    // The star is put on the native window's title alone; the widget's own title stays as it was
    // set, so code reading windowTitle() doesn't see the mark.
    EXPECT_EQ(window.windowHandle()->title(), QStringLiteral("*Editor 3"));
    window.code->Undo();
    EXPECT_FALSE(window.isWindowModified());
    EXPECT_EQ(window.windowHandle()->title(), QStringLiteral("Editor 3"));
}
