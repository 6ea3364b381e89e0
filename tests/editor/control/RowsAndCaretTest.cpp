#include "DrawnField.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

// A selection from line 2 column 5 to line 4 column 3: its first row from the
// start to the right edge, middle rows whole, the last row up to its end.
TEST(Rows, SelectionAcrossLines)
{
    DrawnField field(400, 160);
    field.setText(QStringLiteral("zero\none\nabcdefgh\nmiddle\nabcdefgh\nfive"));
    field.hasFocus = true;
    const int start = field.CharPosAtLineNum(2) + 5;
    const int end = field.CharPosAtLineNum(4) + 3;
    field.setSelStart(start);
    field.setSelLength(end - start);
    const QImage image = field.pass();

    const int gutter = field.LineNumOffset();
    const int right = image.width() - 1;
    const QRgb sel = DrawnField::kSelection;
    EXPECT_EQ(rgbAt(image, field.xAt(start) - 1, field.rowTop(2) + 1), DrawnField::kBack);
    EXPECT_EQ(rgbAt(image, field.xAt(start) + 1, field.rowTop(2) + 1), sel);
    EXPECT_EQ(rgbAt(image, right, field.rowTop(2) + 1), sel);
    EXPECT_EQ(rgbAt(image, gutter, field.rowTop(3) + 1), sel);
    EXPECT_EQ(rgbAt(image, right, field.rowTop(3) + 1), sel);
    EXPECT_EQ(rgbAt(image, gutter, field.rowTop(4) + 1), sel);
    EXPECT_EQ(rgbAt(image, field.xAt(end) - 1, field.rowTop(4) + 1), sel);
    EXPECT_EQ(rgbAt(image, field.xAt(end) + 1, field.rowTop(4) + 1), DrawnField::kBack);
    EXPECT_EQ(rgbAt(image, right, field.rowTop(1) + 1), DrawnField::kBack);

    // Without the focus every mark is drawn in a grey 64 darker than the white background.
    field.hasFocus = false;
    field.InvalidateAllLines();
    const QImage unfocused = field.pass();
    EXPECT_EQ(rgbAt(unfocused, right, field.rowTop(3) + 1), 0xBFBFBFu);
}

TEST(Rows, BackgroundHookRightMarginAndSuggestion)
{
    DrawnField field(400, 120);
    field.setText(QStringLiteral("first\nsecond\nthird"));
    field.onUseBackgroundColorForLine = [](int line, QColor &colour) {
        colour = QColor(0xFFFEE4);
        return line == 1;
    };
    field.setRightMarginAtPixel(120);
    field.setDisplayRightMarginMarker(true);
    field.trailingSuggestion = QStringLiteral("WWWW");
    field.AutocompleteSuggestionInsertionX = 300;
    const QImage image = field.pass();

    const int x = image.width() - 2;
    EXPECT_EQ(rgbAt(image, x, field.rowMiddle(1)), 0xFFFEE4u);
    EXPECT_EQ(rgbAt(image, x, field.rowMiddle(0)), DrawnField::kBack) << "False keeps BackColor";
    const int margin = 120 + field.LineNumOffset() + field.LeftMarginOffset();
    const QRgb pale = rgbAt(image, margin, field.rowMiddle(4));
    EXPECT_GT(qRed(pale), qGreen(pale) + 40) << "a pale red line over the background";
    EXPECT_EQ(rgbAt(image, margin + 1, field.rowMiddle(4)), DrawnField::kBack);
    EXPECT_TRUE(hasInk(image, QRect(300, field.rowTop(0), 40, field.TextHeight()), DrawnField::kBack))
        << "the grey suggestion after the caret";
}

// The caret blinks by passes: draw, omit, draw; never beside a selection.
TEST(CaretPainting, DrawingGates)
{
    DrawnField field(300, 100);
    field.setText(QStringLiteral("abc\ndef"));
    field.setSelStart(1);
    const int x = field.xAt(1);
    const int y = field.rowMiddle(0);
    auto caretAt = [&](const QImage &image, int column) { return rgbAt(image, column, y) == 0xFF0000u; };

    EXPECT_FALSE(caretAt(field.pass(), x - 1)) << "no focus, no caret";
    field.hasFocus = true;
    field.CaretState = true;
    QImage image = field.pass();
    EXPECT_TRUE(caretAt(image, x - 1));
    EXPECT_TRUE(caretAt(image, x - 2)) << "thick by default";
    EXPECT_FALSE(caretAt(field.pass(), x - 1));
    EXPECT_TRUE(caretAt(field.pass(), x - 1));

    field.setThickInsertionPoint(false);
    field.CaretState = true;
    image = field.pass();
    EXPECT_TRUE(caretAt(image, x - 1));
    EXPECT_FALSE(caretAt(image, x - 2));

    field.setSelLength(2);
    field.CaretState = true;
    image = field.pass();
    EXPECT_FALSE(caretAt(image, x - 1));
    EXPECT_TRUE(field.CaretState) << "a gated call does not flip the phase";
}

// The bracket flash and the colour mark are each shown by one pass only.
TEST(BracketMarks, MatchBothWaysAndShowTheMarkOnce)
{
    DrawnField field(400, 100);
    field.setText(QStringLiteral("(a(b)c)\nx"));
    std::vector<std::tuple<QString, int, QString, int>> matches;
    field.onBlockCharsMatched
        = [&](const QString &o, int oo, const QString &c, int co) { matches.emplace_back(o, oo, c, co); };
    field.HighlightOpeningBlock(QStringLiteral(")"), 6);
    field.HighlightClosingBlock(QStringLiteral("("), 2);
    field.HighlightClosingBlock(QStringLiteral("("), 8);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0], std::make_tuple(QStringLiteral("("), 0, QStringLiteral(")"), 6));
    EXPECT_EQ(matches[1], std::make_tuple(QStringLiteral("("), 2, QStringLiteral(")"), 4));

    // Flash mode: a blue ring round the partner, drawn by the next pass only.
    field.HighlightOpeningBlock(QStringLiteral(")"), 6);
    EXPECT_EQ(field.blockBeginPosX, field.xAt(0));
    const QRect around(field.xAt(0) - 6, 0, 20, field.TextHeight() + 4);
    auto blue = [&](const QImage &image) {
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = std::max(around.left(), 0); x <= around.right(); ++x)
                if (rgbAt(image, x, y) == 0x4444FFu
                    || (qBlue(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) < 150))
                    return true;
        return false;
    };
    EXPECT_TRUE(blue(field.pass()));
    EXPECT_EQ(field.blockBeginPosX, -1);
    EXPECT_FALSE(blue(field.pass()));

    // Colour mode: the partner's character is painted yellow once.
    field.HighlightMatchingBracketsMode = 1;
    field.hasFocus = true;
    field.HighlightClosingBlock(QStringLiteral("("), 0);
    const int x = field.xAt(6) + 1;
    EXPECT_EQ(rgbAt(field.pass(), x, field.rowTop(0) + 1), 0xFFFF00u);
    EXPECT_EQ(rgbAt(field.pass(), x, field.rowTop(0) + 1), DrawnField::kBack);
}

// A typed "(" marks its partner only where a mark can be seen: a screenful
// around the caret or the rows on screen. Past that, with no one listening for
// the match, nothing is marked (an unmatched opening bracket is silent anyway);
// a listener still gets the partner wherever it stands.
TEST(BracketMarks, TypedOpeningBracketMarksOnlyAPartnerThatCanBeSeen)
{
    struct Case {
        int caretLine;
        int partnerLine;
        bool listening;
        bool found;
    };
    const Case cases[] = {
        {0, 3, false, true},
        {0, 5000, false, false},
        {0, 5000, true, true},
        {200, 230, false, true}, // below the rows on screen, but in view once the caret is
        {4000, 5000, false, false},
    };
    for (const auto &c : cases) {
        DrawnField field(400, 100);
        field.HighlightMatchingBracketsMode = 1;
        field.show();
        QString text = QString(QLatin1Char('\n')).repeated(5000);
        text.insert(c.partnerLine, QLatin1Char(')'));
        field.setText(text);
        int reported = -1;
        if (c.listening)
            field.onBlockCharsMatched = [&](const QString &, int, const QString &, int co) { reported = co; };
        const int at = field.CharPosAtLineNum(c.caretLine);
        field.Insert(at, QStringLiteral("("));
        const int partner = field.CharPosAtLineNum(c.partnerLine);
        const auto &mark = field.MatchingBlockHighlight;
        EXPECT_EQ(mark != nullptr, c.found) << c.caretLine << " -> " << c.partnerLine;
        if (mark && c.found) {
            EXPECT_EQ(mark->offset(), partner);
        }
        if (c.listening) {
            EXPECT_EQ(reported, partner);
        }
    }
}

namespace {
using Match = std::tuple<QString, int, QString, int>;

// A balanced text of about 10,000 characters with a pair that spans several
// stretches of a search cut into 1,000-character stretches: a search that did
// not carry its depth from one stretch to the next would take the inner ")"
// for the partner.
QString balancedBody()
{
    return QLatin1Char('(') + QString(3000, QLatin1Char('x')) + QLatin1Char(')')
           + QStringLiteral("[a(b)c]").repeated(1000);
}

// What a bracket search left behind: the colour mark's offset (painted, or still
// waiting for a pass), or -1, and the matches a listener heard.
struct Outcome {
    int mark = -1;
    std::vector<Match> matches;
};

void watch(DrawnField &field, Outcome &out, bool listening)
{
    field.HighlightMatchingBracketsMode = 1;
    field.onPaintBelowLine = [&field, &out](int, QPainter &, int, int, int, int) {
        if (field.MatchingBlockHighlight)
            out.mark = field.MatchingBlockHighlight->offset();
    };
    if (listening)
        field.onBlockCharsMatched
            = [&out](const QString &o, int oo, const QString &c, int co) { out.matches.emplace_back(o, oo, c, co); };
}

Outcome outcomeOf(DrawnField &field, Outcome out)
{
    if (field.MatchingBlockHighlight)
        out.mark = field.MatchingBlockHighlight->offset();
    return out;
}
} // namespace

// A typed or stepped-over bracket whose partner lies beyond the stretch the
// key handler scans: the search goes on in the event loop and ends exactly as
// a search in one go does, with the same mark and the same listener call.
TEST(BracketMarks, PartnerBeyondTheHandlersStretchIsFoundOnTheEventLoop)
{
    const QString body = balancedBody();
    const int n = int(body.size());
    const QString manyLines = QString(QLatin1Char('\n')).repeated(3000);
    struct Case {
        const char *name;
        QString text;
        int at; // where the bracket is typed, or the caret's offset before Left steps over it
        QString bracket; // typed; empty: stepped over
        bool listening;
        bool shown;
        int partner;
    };
    const Case cases[] = {
        {"same line", body + QLatin1Char(')') + body, 0, QStringLiteral("("), true, false, n + 1},
        {"row below", body + body + QStringLiteral("\n)") + manyLines, 0, QStringLiteral("("), false, true, 2 * n + 2},
        {"beyond the rows a mark can show", body + body + manyLines + QLatin1Char(')'), 0, QStringLiteral("("), false,
            true, -1},
        {"absent", body + body, 0, QStringLiteral("("), true, false, -1},
        {"closing bracket", QLatin1Char('(') + body + body, 2 * n + 1, QStringLiteral(")"), true, false, 0},
        {"closing bracket, absent", body + body, 2 * n, QStringLiteral(")"), true, false, -1},
        {"stepped over", QLatin1Char('(') + body + QLatin1Char(')'), 1, QString(), true, false, n + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Outcome results[2];
        for (const bool stretched : {false, true}) {
            DrawnField field(400, 100);
            Outcome out;
            watch(field, out, c.listening);
            if (c.shown)
                field.show();
            field.setText(c.text);
            if (stretched)
                field.partnerSearchStretch = 1000;
            if (c.bracket.isEmpty()) {
                field.setSelStart(c.at);
                QTest::keyClick(&field, Qt::Key_Left);
            } else {
                field.Insert(c.at, c.bracket);
            }
            if (stretched) {
                EXPECT_EQ(outcomeOf(field, out).mark, -1) << "marked inside the key handler";
                EXPECT_TRUE(out.matches.empty());
                EXPECT_GT(field.finishPartnerSearch(), 1);
            }
            results[stretched] = outcomeOf(field, out);
        }
        const Outcome &oneGo = results[0];
        const Outcome &stretched = results[1];
        EXPECT_EQ(oneGo.mark, c.partner);
        std::vector<Match> heard;
        if (c.listening && c.partner >= 0) {
            const int bracket = c.bracket.isEmpty() ? c.at - 1 : c.at;
            heard.push_back(c.bracket == QStringLiteral(")")
                                ? Match(QStringLiteral("("), c.partner, QStringLiteral(")"), bracket)
                                : Match(QStringLiteral("("), bracket, QStringLiteral(")"), c.partner));
        }
        EXPECT_EQ(oneGo.matches, heard);
        EXPECT_EQ(stretched.mark, oneGo.mark);
        EXPECT_EQ(stretched.matches, oneGo.matches);
    }
}

// Whatever changes the text, or starts another search, before a search left
// for the event loop ends drops it: nothing is ever marked at an offset it
// found in a text that has changed since.
TEST(BracketMarks, AnEditOrANewSearchDropsAPartnerSearchLeftForTheEventLoop)
{
    const QString body = balancedBody();
    const int n = int(body.size());
    struct Case {
        const char *name;
        std::function<void(std::unique_ptr<DrawnField> &)> interrupt;
        int mark;
        std::vector<Match> matches;
    };
    const Case cases[] = {
        {"typed text", [](auto &f) { f->Insert(5, QStringLiteral("y")); }, -1, {}},
        {"removed text", [](auto &f) { f->Remove(5, 1, false); }, -1, {}},
        {"new text", [&](auto &f) { f->setText(body + QLatin1Char(')')); }, -1, {}},
        {"another search", [&](auto &f) { f->Insert(n + 1, QStringLiteral("(")); }, n + 2,
            {Match(QStringLiteral("("), n + 1, QStringLiteral(")"), n + 2)}},
        {"destroyed control", [](auto &f) { f.reset(); }, -1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto field = std::make_unique<DrawnField>(400, 100);
        Outcome out;
        watch(*field, out, true);
        field->setText(body + QLatin1Char(')') + body);
        field->partnerSearchStretch = 1000;
        field->Insert(0, QStringLiteral("("));
        ASSERT_TRUE(out.matches.empty());
        c.interrupt(field);
        if (field) {
            field->finishPartnerSearch();
            out = outcomeOf(*field, out);
        } else {
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(out.mark, c.mark);
        EXPECT_EQ(out.matches, c.matches);
    }
}
