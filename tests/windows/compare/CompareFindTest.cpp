#include "CompareFixture.h"

#include "editor/control/CodeEditField.h"
#include "support/FoldableDevices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Forty lines, "Device (SATA)" on lines 10 and 30 (0-based).
QString fortyLines(const QString &device)
{
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << ((i == 10 || i == 30) ? QStringLiteral("    Device (%1)").arg(device)
                                       : QStringLiteral("    Name (N%1, Zero)").arg(i));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Go to line: the tests look at editor 1 only; the boxes pick the editors moved.
TEST_F(CompareTest, GoToLineMovesTheTickedEditors)
{
    struct Case {
        const char *line;
        bool one, two;
        bool editor1Empty;
        int top1, top2;
        const char *notice;
    };
    const Case cases[] = {
        {"12", true, true, false, 11, 11, nullptr},
        {"12", false, false, false, 0, 0, nullptr},
        {"12", false, true, true, 0, 0, "There is no code on editor to go to."},
        {"", true, true, false, 0, 0, "Search field empty."},
        {"0", true, false, false, 0, 0, "Search field empty."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.line) + (c.one ? " 1" : "") + (c.two ? " 2" : ""));
        window->code->setText(c.editor1Empty ? QString() : fortyLines(QStringLiteral("SATA")));
        window->code1->setText(fortyLines(QStringLiteral("SATA")));
        window->code->setScrollPosition(0);
        window->code1->setScrollPosition(0);
        window->set1->setChecked(c.one);
        window->set2->setChecked(c.two);
        window->textLine->setText(QString::fromLatin1(c.line));
        dialogs.shown.clear();
        window->BevelButton3->click();
        EXPECT_EQ(window->code->ScrollPosition(), c.top1);
        EXPECT_EQ(window->code1->ScrollPosition(), c.top2);
        EXPECT_EQ(dialogs.texts(), c.notice ? QStringList {QString::fromUtf8(c.notice)} : QStringList());
    }
}

// Search starts at the top of each ticked editor, literally and ignoring case;
// a miss in editor 1 is told before editor 2 is searched.
TEST_F(CompareTest, SearchSelectsTheFirstOccurrenceInEachTickedEditor)
{
    window->code->setText(fortyLines(QStringLiteral("IDE0")));
    window->code1->setText(fortyLines(QStringLiteral("SATA")));
    window->search1->setChecked(true);
    window->search2->setChecked(true);
    window->Search->setText(QStringLiteral("device (sata)"));
    for (int repeat = 0; repeat < 2; ++repeat) {
        dialogs.shown.clear();
        window->BevelButton6->click();
        EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Can´t find the word on DSDT 1.")});
        EXPECT_EQ(window->code->SelStart(), 0);
        EXPECT_EQ(window->code1->SelText(), QStringLiteral("Device (SATA)"));
        EXPECT_EQ(window->code1->LineNumAtCharPos(window->code1->SelStart()), 10);
        EXPECT_EQ(window->code1->ScrollPosition(), 6);
    }

    // Next steps on, then wraps to the first occurrence.
    window->search1->setChecked(false);
    window->BevelButton5->click();
    EXPECT_EQ(window->code1->LineNumAtCharPos(window->code1->SelStart()), 30);
    window->BevelButton5->click();
    EXPECT_EQ(window->code1->LineNumAtCharPos(window->code1->SelStart()), 10);

    // A word the text lacks: its length selected from the start, the top shown.
    window->Search->setText(QStringLiteral("XYZW"));
    dialogs.shown.clear();
    window->BevelButton5->click();
    EXPECT_EQ(window->code1->SelStart(), 0);
    EXPECT_EQ(window->code1->SelLength(), 4);
    EXPECT_EQ(window->code1->ScrollPosition(), 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The notices of Search and Next, each with its own text.
TEST_F(CompareTest, SearchAndNextNotices)
{
    struct Case {
        bool next;
        const char *word;
        bool one, two;
        QStringList notices;
    };
    window->code1->setText(QStringLiteral("Device (SATA)"));
    const Case cases[] = {
        {false, "", true, true, {"FIll the search field to begin."}},
        {true, "", true, true, {"FIll the search field to begin. ."}},
        {false, "SATA", true, true, {"There is no code on editor."}},
        {true, "SATA", true, true, {"There is no code on DSDT 1 editor."}},
        {false, "SATA", false, false, {}},
        {true, "SATA", false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.next ? "Next " : "Search ") + c.word);
        window->Search->setText(QString::fromLatin1(c.word));
        window->search1->setChecked(c.one);
        window->search2->setChecked(c.two);
        dialogs.shown.clear();
        (c.next ? window->BevelButton5 : window->BevelButton6)->click();
        EXPECT_EQ(dialogs.texts(), c.notices);
    }
}

// Locate searches both editors, each on its own; an empty editor 1 is told
// and editor 2 still searched; the popup stays on the chosen label.
TEST_F(CompareTest, LocateMovesBothCaretsToTheirOwnDevice)
{
    window->code->setText(fortyLines(QStringLiteral("SATA")));
    window->code1->setText(QStringLiteral("Scope (_SB)\n{\n    Device (SATA) {}\n}"));
    window->PopupMenu1->setCurrentText(QStringLiteral("SATA"));
    EXPECT_EQ(window->code->LineNumAtCharPos(window->code->SelStart()), 10);
    EXPECT_EQ(window->code->ScrollPosition(), 7);
    EXPECT_EQ(window->code1->LineNumAtCharPos(window->code1->SelStart()), 2);
    EXPECT_EQ(window->PopupMenu1->currentText(), QStringLiteral("SATA"));
    EXPECT_TRUE(dialogs.shown.isEmpty());

    window->code->setText(QString());
    window->code1->setSelStart(0);
    window->PopupMenu1->setCurrentText(QStringLiteral("IDE"));
    window->PopupMenu1->setCurrentText(QStringLiteral("SATA"));
    EXPECT_EQ(dialogs.texts(), (QStringList {QStringLiteral("You can´t search cause the editor window is empty."),
                                   QStringLiteral("You can´t search cause the editor window is empty.")}));
    EXPECT_EQ(window->code1->LineNumAtCharPos(window->code1->SelStart()), 2);
}

// Search, Next and Locate count rows in each editor as Go to line does: with
// 60 lines folded above it, a hit's line is the fifth row (Locate: the fourth).
TEST_F(CompareTest, SearchNextAndLocateShowTheHitThroughFolds)
{
    using namespace orvane::test;
    for (CodeEditField *e : {window->code, window->code1}) {
        ASSERT_TRUE(setColouredText(*e, foldableDevices(60, {{50, "PNP0C0A"}})));
        ASSERT_TRUE(e->EnableLineFoldings());
        for (int k = 0; k < 20; ++k)
            e->ToggleLineFold(blockOfDevice(k));
    }
    window->search1->setChecked(true);
    window->search2->setChecked(true);
    window->Search->setText(QStringLiteral("D04"));
    const auto tops = [&] { return std::pair {topLine(*window->code), topLine(*window->code1)}; };
    window->BevelButton6->click();
    EXPECT_EQ(tops(), std::pair(198, 198));
    window->BevelButton5->click(); // "ID040", two lines down
    EXPECT_EQ(tops(), std::pair(200, 200));
    window->PopupMenu1->setCurrentText(QStringLiteral("Battery"));
    EXPECT_EQ(tops(), std::pair(251, 251));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}
