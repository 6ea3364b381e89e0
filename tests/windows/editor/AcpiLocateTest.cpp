#include "NumberedLines.h"
#include "TempBundle.h"

#include "editor/control/CodeEditField.h"
#include "support/FoldableDevices.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedDialogs.h"
#include "windows/editor/AcpiLocate.h"
#include "windows/editor/AcpiSearchTable.h"
#include "windows/editor/Window1.h"

#include <QComboBox>
#include <QSet>
#include <gtest/gtest.h>

// The hit must stand alone: a letter, digit or underscore on either side hides
// it; every character of the term, points and brackets too, stands for itself;
// letters keep their case; offsets count characters, not UTF-16 units.
TEST(FindWholeWord, FindsTheFirstOccurrenceStandingAlone)
{
    struct Case {
        QString text;
        QString word;
        int offset;
    };
    const Case cases[] = {
        {"xProcessor Processor_ Processor1 Processor (CPU0", "Processor", 33},
        {"Processor", "Processor", 0},
        {"processor Processor", "Processor", 10},
        {"Name (_HID, \"PNP0C0A\")", "PNP0C0A", 13},
        {"PNP0C0A1 PNP0C0AB _PNP0C0A", "PNP0C0A", 0},
        {"Device (PEX3xJMB0) Device (PEX3.JMB0)", "Device (PEX3.JMB0)", 19},
        {"Device (PEX3xJMB0)", "Device (PEX3.JMB0)", 0},
        {"Method (_WAKE, 1)\nMethod (_WAK, 1)", "Method (_WAK", 18},
        {"Method (_WAK1 Method (_WAK_ Method (_WAK)", "Method (_WAK", 28},
        {"Device (HDEF)x", "Device (HDEF)", 0},
        // Only ASCII letters are word characters: "À" does not hide the hit.
        {QString::fromUtf8("\xc3\x80Processor"), "Processor", 1},
        // "é" is one UTF-16 unit, the emoji two: both count one character.
        {QString::fromUtf8("\xc3\xa9\xf0\x9f\x98\x80 PNP0C0A"), "PNP0C0A", 3},
        {"a+b a+b", "a+b", 0},
        {"Scope (_SB) {", "Scope (_SB)", 0},
        {"Scope (_SB_)", "Scope (_SB)", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AcpiLocate::FindWholeWord(c.text, c.word), c.offset) << c.text.toStdString();
}

TEST(AcpiSearchTable, ThirtyOneRowsWithUniqueLabelsFoundWithoutRegardToCase)
{
    EXPECT_EQ(AcpiSearchTable::rows().size(), 31);
    QSet<QString> labels;
    for (const AcpiSearchTable::Row &row : AcpiSearchTable::rows())
        labels.insert(row.label.toLower());
    EXPECT_EQ(labels.size(), 31);
    EXPECT_EQ(AcpiSearchTable::termFor("battery"), QStringLiteral("PNP0C0A"));
    EXPECT_EQ(AcpiSearchTable::termFor("_wak"), QStringLiteral("Method (_WAK"));
    EXPECT_EQ(AcpiSearchTable::termFor("Device (SBUS)"), QStringLiteral("0x001F0003"));
    for (const char *noRow : {"Select...", "", "------------------"})
        EXPECT_FALSE(AcpiSearchTable::termFor(QLatin1String(noRow)));
}

namespace {

// An editor window whose Locate popup the user works.
struct Locate : ::testing::Test {
    orvane::test::IsolatedHome home;
    TempBundle bundle;
    orvane::test::ScriptedDialogs dialogs;
    Window1 window;
    CodeEditField &code = *window.code;

    // Chooses the row as the user does, also when the popup already shows it.
    void choose(int row)
    {
        window.PopupMenu1->setCurrentIndex(row);
        emit window.PopupMenu1->activated(row);
    }
    void choose(const QString &label) { choose(window.PopupMenu1->findText(label)); }
};

} // namespace

TEST_F(Locate, PutsTheCaretBeforeTheHitWithItsLineFourthFromTheTop)
{
    const QString hit = QString::fromUtf8("  Name (_HID, EisaId (\"PNP0C0A\")) // \xc3\xa9\xf0\x9f\x98\x80");
    struct Case {
        int hitLine;
        int top;
    };
    // Lines counted from 1; the editor shows 0-based rows.
    const Case cases[] = {{40, 36}, {3, 0}, {1, 0}, {5, 1}};
    for (const Case &c : cases) {
        // A touching hit comes first and is passed over; characters above U+FFFF
        // before the hit do not shift the caret.
        code.setText(numberedLines(120, {{2, QString::fromUtf8("\xf0\x9f\x98\x80 \"PNP0C0A1\"")}, {c.hitLine, hit}}));
        code.setSelStart(code.TextLength());
        choose("Battery");
        EXPECT_EQ(code.SelStart(), code.CharPosAtLineNum(c.hitLine - 1) + 23) << c.hitLine;
        EXPECT_EQ(code.SelLength(), 0);
        EXPECT_EQ(code.ScrollPosition(), c.top) << c.hitLine;
        EXPECT_EQ(window.PopupMenu1->currentIndex(), 0);
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Folds count as the rows they leave: with 60 lines folded above it, the hit's
// line is still the fourth row, and a hit inside a folded block is unfolded to
// be shown there.
TEST_F(Locate, ShowsTheHitFourthFromTheTopThroughFolds)
{
    using namespace orvane::test;
    ASSERT_TRUE(setColouredText(code, foldableDevices(60, {{50, "PNP0C0A"}, {30, "ACPI0003"}})));
    for (int k = 0; k < 20; ++k)
        code.ToggleLineFold(blockOfDevice(k));
    code.ToggleLineFold(blockOfDevice(30));
    struct Case {
        QString label;
        QString term;
        int line;
    };
    const Case cases[] = {{"Battery", "PNP0C0A", 254}, {"AC adapter B model", "ACPI0003", 154}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        choose(c.label);
        EXPECT_EQ(code.SelStart(), code.CharPosAtLineNum(c.line) + code.GetLine(c.line).indexOf(c.term));
        EXPECT_EQ(topLine(code), c.line - 3);
    }
}

TEST_F(Locate, AnAbsentTermGoesToTheTopWithoutAMessage)
{
    code.setText(numberedLines(200, {}));
    code.setSelStart(code.TextLength());
    ASSERT_GT(code.ScrollPosition(), 0);
    choose("Sound HDEF");
    EXPECT_EQ(code.SelStart(), 0);
    EXPECT_EQ(code.ScrollPosition(), 0);
    EXPECT_EQ(window.PopupMenu1->currentText(), QStringLiteral("Select..."));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Locate, AnEmptyEditorIsReportedForEveryRowAndRowsWithoutADeviceChangeNothing)
{
    // Rows: a device, "Select...", the empty row and a separator.
    const int rows[] = {window.PopupMenu1->findText("CPU"), 0, 1, window.PopupMenu1->findText("------------------")};
    for (const int row : rows) {
        dialogs.shown.clear();
        choose(row);
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(
            dialogs.shown[0].message.message, QStringLiteral("You can´t search cause the editor window is empty."));
        EXPECT_EQ(dialogs.shown[0].message.explanation,
            QStringLiteral("You have to extract first your DSDT or open a DSDT compatible file first. "));
        EXPECT_EQ(dialogs.shown[0].message.icon, MessageDialogSpec::Icon::Caution);
        EXPECT_EQ(dialogs.shown[0].message.actionCaption, QStringLiteral("Ok"));
        EXPECT_EQ(window.PopupMenu1->currentIndex(), row);
    }
    dialogs.shown.clear();
    code.setText(numberedLines(200, {{170, "Processor (CPU0)"}}));
    code.setSelStart(20);
    const int top = code.ScrollPosition();
    for (const int row : {0, 1, rows[3]}) {
        choose(row);
        EXPECT_EQ(code.SelStart(), 20);
        EXPECT_EQ(code.ScrollPosition(), top);
        EXPECT_EQ(window.PopupMenu1->currentIndex(), row);
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The popup offers every device of the table, and the same row chosen again
// finds the same place.
TEST_F(Locate, EveryDeviceHasItsRowAndChoosingTwiceFindsTheSamePlace)
{
    for (const AcpiSearchTable::Row &row : AcpiSearchTable::rows())
        EXPECT_GE(window.PopupMenu1->findText(row.label), 2) << row.label.toStdString();
    code.setText(numberedLines(200, {{90, "Scope (_SB)"}, {150, "Scope (_SB)"}}));
    for (int i = 0; i < 2; ++i) {
        choose("SystemBus (_SB)");
        EXPECT_EQ(code.SelStart(), code.CharPosAtLineNum(89));
        EXPECT_EQ(code.ScrollPosition(), 86);
    }
}
