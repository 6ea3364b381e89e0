#include "NumberedLines.h"
#include "TempBundle.h"

#include "editor/control/CodeEditField.h"
#include "support/Contrast.h"
#include "support/FoldableDevices.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedDialogs.h"
#include "windows/editor/NumericField.h"
#include "windows/editor/ToolPanel.h"
#include "windows/editor/Window1.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

// An editor window, shown and active, so the tests see where the keyboard
// focus goes; the buttons are pressed with the fields as the user left them.
struct Window1Find : ::testing::Test {
    orvane::test::IsolatedHome home;
    TempBundle bundle;
    orvane::test::ScriptedDialogs dialogs;
    Window1 window;
    CodeEditField *code = window.code;

    Window1Find()
    {
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
    }

    void search(const QString &word)
    {
        window.Search->setText(word);
        window.BevelButton6->click();
    }
    void next(const QString &word)
    {
        window.Search->setText(word);
        window.BevelButton5->click();
    }
    void replace(const QString &word, const QString &replacement)
    {
        window.Search->setText(word);
        window.panel->Replace->setText(replacement);
        window.panel->BevelButton4->click();
    }
    void goToLine(const QString &line)
    {
        window.textLine->setText(line);
        window.BevelButton3->click();
    }

    struct Selection {
        int start, length;
        bool operator==(const Selection &) const = default;
    };
    Selection selection() const { return {code->SelStart(), code->SelLength()}; }
};

// The colour covering most of an area of a picture.
QColor commonestColour(const QImage &picture, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[picture.pixel(x, y) & 0xFFFFFFu];
    return QColor::fromRgb(std::max_element(counts.begin(), counts.end()).key());
}

void PrintTo(const Window1Find::Selection &s, std::ostream *os)
{
    *os << s.start << "+" << s.length;
}

} // namespace

TEST_F(Window1Find, SearchSelectsTheFirstMatchAndNextStepsOnWrappingOnceWithoutAMessage)
{
    struct Case {
        QString text;
        QString word;
        QList<Window1Find::Selection> steps;
    };
    // The first step is Search, every further one Next.
    const Case cases[] = {
        {"Device X\nDevice Y", "device", {{0, 6}, {9, 6}, {0, 6}, {9, 6}}},
        {"aaa", "aa", {{0, 2}, {0, 2}}},
        // Characters above U+FFFF count one.
        {QString::fromUtf8("\xf0\x9f\x98\x80 ab \xf0\x9f\x98\x80 AB"), "ab", {{2, 2}, {7, 2}, {2, 2}}},
        {"a.b axb", "A.B", {{0, 3}, {0, 3}}},
    };
    for (const Case &c : cases) {
        code->setText(c.text);
        code->setSelStart(code->TextLength());
        search(c.word);
        EXPECT_EQ(selection(), c.steps[0]) << c.text.toStdString();
        for (qsizetype i = 1; i < c.steps.size(); ++i) {
            next(c.word);
            EXPECT_EQ(selection(), c.steps[i]) << c.text.toStdString() << " next " << i;
        }
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Window1Find, AMatchShowsOnTheFifthRow)
{
    code->setText(numberedLines(200));
    struct Case {
        QString word;
        int top;
    };
    const Case cases[] = {{"line 10\n", 5}, {"line 3\n", 0}, {"line 150", 145}};
    for (const Case &c : cases) {
        search(c.word);
        EXPECT_EQ(code->ScrollPosition(), c.top) << c.word.toStdString();
    }
    // Search always starts at the top, wherever the selection is.
    code->setSelStart(code->TextLength());
    search("line 1");
    EXPECT_EQ(selection(), (Selection {0, 6}));
}

TEST_F(Window1Find, RefusalsAndMissesTellTheUserInTheirOrder)
{
    struct Case {
        QString text;
        QString word;
        bool next;
        QString message;
        QString explanation;
    };
    const Case cases[] = {
        {"", "", false, "There is no code on the editor to perform a search.", "FIll the search field to begin. "},
        {"x", "", true, "There is no code on the editor to perform a search.", "FIll the search field to begin. "},
        {"", "x", false, "There is no code on editor.",
            "You must extract your DSDT first try opening a .dsl or .aml file. "},
        {"", "x", true, "There is no code on editor.",
            "You must extract your DSDT first try opening a .dsl or .aml file. "},
        {numberedLines(100), "absent", false, "Can´t find the word.", "Try changing the word. "},
        {numberedLines(100), "absent", true, "Can´t find the word.", "Try changing the word. "},
    };
    for (const Case &c : cases) {
        dialogs.shown.clear();
        code->setText(c.text);
        code->setSelStart(code->TextLength());
        window.Search->setFocus();
        if (c.next)
            next(c.word);
        else
            search(c.word);
        ASSERT_EQ(dialogs.shown.size(), 1) << c.message.toStdString();
        EXPECT_EQ(dialogs.shown[0].message.message, c.message);
        EXPECT_EQ(dialogs.shown[0].message.explanation, c.explanation);
        EXPECT_EQ(dialogs.shown[0].message.icon, MessageDialogSpec::Icon::Caution);
        EXPECT_EQ(dialogs.shown[0].message.actionCaption, QStringLiteral("Ok"));
        // Next gives the editor the focus even when it refuses; Search leaves it.
        EXPECT_EQ(QApplication::focusWidget(), c.next ? static_cast<QWidget *>(code) : window.Search);
        if (!c.text.isEmpty() && !c.word.isEmpty()) {
            EXPECT_EQ(selection(), (Selection {0, 0}));
            EXPECT_EQ(code->ScrollPosition(), 0);
        }
    }
}

// Replace is one edit: one Undo gives the text back byte for byte, one Redo
// does it again; the caret and the view end at the top either way.
TEST_F(Window1Find, ReplaceIsOneUndoableEditAfterItsTests)
{
    struct Case {
        QString text;
        QString word;
        QString replacement;
        QString result;
        QString explanation;
    };
    const QString refused = QStringLiteral("The searched word can´t be replaced.");
    const Case cases[] = {
        {"AaA", "a", "b", "bbb", {}},
        {"Device (X) DEVICE device", "device", "Dev", "Dev (X) Dev Dev", {}},
        {"aaa", "aa", "b", "ba", {}},
        {"aaaa", "aa", "b", "bb", {}},
        // Words that contain the word are hit too; line ends and text outside
        // the first and last match are kept exactly.
        {"\r\nXHC XHC_\r\nXHCI DXHC\r\n\xF0\x9F\x98\x80 end", "xhc", "XHC1",
            "\r\nXHC1 XHC1_\r\nXHC1I DXHC1\r\n\xF0\x9F\x98\x80 end", {}},
        {"\xF0\x9F\x98\x80 \xC3\xA9t\xC3\xA9 x", "\xC3\xA9", "e\xF0\x9F\x98\x80",
            "\xF0\x9F\x98\x80 e\xF0\x9F\x98\x80te\xF0\x9F\x98\x80 x", {}},
        // The editor is tested before the fields.
        {"", "", "", "", "You have to extract first your DSDT or open a compatible DSDT file. "},
        {"x", "", "y", "x", "Debes de rellenar primero el campo de Search. "},
        {"x", "x", "", "x", "Debes de rellenar primero el campo de reemplazo. "},
        {numberedLines(100), "absent", "y", numberedLines(100), "Can´t find the word, try a different one. "},
    };
    for (const Case &c : cases) {
        dialogs.shown.clear();
        code->setText(c.text);
        code->setSelStart(code->TextLength());
        // Something to undo, leaving the text as it was.
        code->Insert(0, QStringLiteral("q"));
        code->Remove(0, 1, true);
        ASSERT_TRUE(code->CanUndo());
        code->setScrollPosition(3);
        replace(c.word, c.replacement);
        EXPECT_EQ(code->Text(), c.result) << c.text.toStdString();
        if (c.explanation.isEmpty()) {
            EXPECT_TRUE(dialogs.shown.isEmpty());
            EXPECT_TRUE(code->IsDirty());
            EXPECT_EQ(selection(), (Selection {0, 0}));
            EXPECT_EQ(code->ScrollPosition(), 0);
            code->Undo();
            EXPECT_EQ(code->Text(), c.text);
            code->Redo();
            EXPECT_EQ(code->Text(), c.result);
            for (int i = 0; i < 3; ++i)
                code->Undo();
            EXPECT_EQ(code->Text(), c.text) << "the edits before Replace are steps of their own";
            EXPECT_FALSE(code->CanUndo());
        } else {
            ASSERT_EQ(dialogs.shown.size(), 1);
            EXPECT_EQ(dialogs.shown[0].message.explanation, c.explanation);
            if (!c.text.isEmpty()) {
                EXPECT_EQ(dialogs.shown[0].message.message, refused);
            }
        }
    }
    // A miss has already put the caret and the view at the top.
    EXPECT_EQ(selection(), (Selection {0, 0}));
    EXPECT_EQ(code->ScrollPosition(), 0);
}

TEST_F(Window1Find, GoToLineShowsTheLineAtTheTopClampedToTheEditor)
{
    code->setText(numberedLines(300));
    code->setSelStart(40);
    const int lastPage = [&] {
        code->setScrollPosition(std::numeric_limits<int>::max());
        return code->ScrollPosition();
    }();
    ASSERT_GT(lastPage, 200);
    struct Case {
        QString field;
        int top;
    };
    const Case cases[] = {
        {"120", 119},
        {"1", 0},
        {"300", lastPage},
        {"4294967297", lastPage},
        {"99999999999999999999999", lastPage},
        {"-5", 0},
        {"-4294967297", 0},
        {"12abc", 11},
    };
    for (const Case &c : cases) {
        code->setScrollPosition(50);
        goToLine(c.field);
        EXPECT_EQ(code->ScrollPosition(), c.top) << c.field.toStdString();
    }
    EXPECT_EQ(selection(), (Selection {40, 0}));
    EXPECT_TRUE(dialogs.shown.isEmpty());

    struct Refusal {
        QString text;
        QString field;
        QString message;
        QString explanation;
    };
    const Refusal refusals[] = {
        {"", "", "There is no code on editor to go to.",
            "You have to extract first your DSDT or open a compatible DSDT file"},
        {"", "12", "There is no code on editor to go to.",
            "You have to extract first your DSDT or open a compatible DSDT file"},
        {"x", "", "Search field empty.", "Write down a line number to go to. "},
        {"x", "0", "Search field empty.", "Write down a line number to go to. "},
        {"x", "abc", "Search field empty.", "Write down a line number to go to. "},
    };
    for (const Refusal &r : refusals) {
        dialogs.shown.clear();
        code->setText(r.text);
        goToLine(r.field);
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].message.message, r.message);
        EXPECT_EQ(dialogs.shown[0].message.explanation, r.explanation);
    }
}

// Go to line counts document lines: whatever is folded above it, the line
// asked for is the top row; one inside a folded block is unfolded to be shown.
TEST_F(Window1Find, GoToLineCountsDocumentLinesThroughFolds)
{
    using namespace orvane::test;
    ASSERT_TRUE(setColouredText(*code, foldableDevices(60)));
    ASSERT_TRUE(code->EnableLineFoldings());
    const int before = code->TextLength();
    for (int k = 0; k < 20; ++k)
        code->ToggleLineFold(blockOfDevice(k));
    code->setScrollPosition(0);
    ASSERT_EQ(topLine(*code), 0);
    code->setSelStart(7);

    struct Case {
        QString field;
        int line;
    };
    const Case cases[] = {{"150", 149}, {"103", 102}, {"101", 100}, {"5", 4}, {"2", 1}};
    for (const Case &c : cases) {
        code->setScrollPosition(0);
        goToLine(c.field);
        EXPECT_EQ(topLine(*code), c.line) << c.field.toStdString();
    }
    goToLine(QStringLiteral("150"));
    EXPECT_LT(code->ScrollPosition(), 149) << "rows, fewer than lines while blocks are folded";
    EXPECT_EQ(selection(), (Selection {7, 0}));
    EXPECT_EQ(code->TextLength(), before);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Search and Next count rows as Go to line does: with 60 lines folded above
// it, a hit's line is still the fifth row, and a hit inside a folded block is
// unfolded to be shown there.
TEST_F(Window1Find, SearchAndNextShowTheHitOnTheFifthRowThroughFolds)
{
    using namespace orvane::test;
    ASSERT_TRUE(setColouredText(*code, foldableDevices(60)));
    for (int k = 0; k < 20; ++k)
        code->ToggleLineFold(blockOfDevice(k));
    code->ToggleLineFold(blockOfDevice(45));
    struct Case {
        bool next;
        QString word;
        int line; // of the hit
    };
    const Case cases[] = {
        {false, "D04", 202},
        {true, "D04", 204}, // in "ID040"
        {false, "D021", 107},
        {false, "ID045", 229}, // inside the folded block of D045
        {true, "ID04", 234},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word.toStdString() + (c.next ? " next" : ""));
        if (c.next)
            next(c.word);
        else
            search(c.word);
        EXPECT_EQ(code->LineNumAtCharPos(code->SelStart()), c.line);
        EXPECT_EQ(code->SelLength(), c.word.size());
        EXPECT_EQ(topLine(*code), c.line - 4);
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Search leaves the keyboard focus in its field, so its hit is drawn as the
// selection of an editor without focus. On the background the user chose,
// light or dark, and on the tinted caret row the hit lies on, its fill stands
// out by a luminance contrast ratio of at least 1.7 (a shade 30 darker than
// the background gave 1.3), and the text colour stays readable on it.
TEST_F(Window1Find, ASearchHitStandsOutOnLightAndDarkBackgrounds)
{
    struct Case {
        const char *name;
        QRgb background;
        QRgb text;
    };
    const Case cases[] = {
        {"the shipped pale yellow", 0xFCFD95, 0x000000},
        {"white", 0xFFFFFF, 0x000000},
        {"dark grey", 0x1E1E1E, 0xE0E0E0},
    };
    code->setText(QStringLiteral("Scope (_SB)\n{\n    Device (PCI0)\n    {\n        Name (_HID, EisaId (\"PNP0A08\"))\n"
                                 "    }\n}\n"));
    for (const Case &c : cases) {
        code->setBackColor(QColor::fromRgb(c.background));
        code->setTextColor(QColor::fromRgb(c.text));
        window.Search->setFocus();
        search(QStringLiteral("_HID"));
        ASSERT_EQ(code->SelLength(), 4) << c.name;
        ASSERT_NE(QApplication::focusWidget(), code) << c.name;

        const QImage shot = code->grab().toImage();
        int start = 0, end = 0, bottom = 0;
        code->XYAtCharPos(code->SelStart(), start, bottom);
        code->XYAtCharPos(code->SelStart() + code->SelLength(), end, bottom);
        const int top = bottom - code->TextHeight();
        // Inside the caret row's rules.
        const QColor fill = commonestColour(shot, QRect(start, top + 1, end - start, code->TextHeight() - 2));
        const QColor row = commonestColour(shot, QRect(code->GutterWidth(), top + 1, start - code->GutterWidth(), 3));
        EXPECT_GE(orvane::test::contrast(fill, QColor::fromRgb(c.background)), 1.7) << c.name;
        EXPECT_GE(orvane::test::contrast(fill, row), 1.7) << c.name << " on the caret row";
        EXPECT_GE(orvane::test::contrast(fill, code->TextColor()), 4.5) << c.name << " under the text";
    }
}

TEST(NumericField, ReadsASignAndTheLeadingDigits)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    struct Case {
        QString text;
        qint64 value;
    };
    const Case cases[] = {
        {"", 0},
        {"255", 255},
        {"-12", -12},
        {"+7", 7},
        {"12abc", 12},
        {"abc", 0},
        {"-", 0},
        {" 5", 0},
        {"9223372036854775807", max},
        {"9223372036854775808", max},
        {"123456789012345678901234", max},
        {"-9223372036854775808", min},
        {"-9223372036854775809", min},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NumericField::value(c.text), c.value) << c.text.toStdString();
}
