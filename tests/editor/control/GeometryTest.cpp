#include "DrawnField.h"

#include "editor/syntax/HighlightDefinition.h"

#include "editor/syntax/LineHighlighter.h"
#include "editor/text/LineWidthIndex.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <random>

namespace {

// Blue ink in the area: a keyword in its colour, which only a line's own runs give.
bool blueInk(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qBlue(rgbAt(image, x, y)) > qRed(rgbAt(image, x, y)) + 40)
                return true;
    return false;
}

// A definition colouring the keyword Store blue; null if it fails to load.
std::shared_ptr<HighlightDefinition> storeInBlue()
{
    auto keywords = std::make_shared<HighlightDefinition>();
    if (!keywords->loadFromXml(
            QStringLiteral("<highlightDefinition><name>k</name><contexts defaultColor=\"000000\">"
                           "<highlightContext name=\"Keyword\" highlightColor=\"0000FF\"><keywords>"
                           "<string>Store</string></keywords></highlightContext></contexts></highlightDefinition>")))
        return nullptr;
    return keywords;
}

} // namespace

// Every character of a line mixing tabs, wide characters and characters
// outside the Basic Multilingual Plane: a point in the left part of its cell
// gives the offset before it, a point in the right part the offset after it.
TEST(HitTesting, PointsInEachCharacterCell)
{
    for (const char *font : {"DejaVu Sans Mono", "DejaVu Sans"}) {
        DrawnField field(600, 100);
        field.setTextFont(QString::fromLatin1(font));
        field.setLeftMarginOffset(4);
        const QString text = QStringLiteral("a\tb\u4E2D\u6587c") + QString::fromUcs4(U"\U0001D538\U0001F600")
                             + QStringLiteral("d \t}\r\nnext");
        field.setText(text);
        const int characters = 12; // up to the CR LF
        const int y = field.rowMiddle(0);
        for (int i = 0; i < characters; ++i) {
            const int left = field.xAt(i);
            const int right = field.xAt(i + 1);
            ASSERT_GT(right - left, 2) << font << " character " << i;
            const int quarter = (right - left) / 4;
            EXPECT_EQ(field.CharPosAtXY(left + quarter, y), i) << font << " character " << i;
            EXPECT_EQ(field.CharPosAtXY(right - quarter, y), i + 1) << font << " character " << i;
        }
    }
}

TEST(HitTesting, EdgesLineEndsAndRows)
{
    DrawnField field(400, 100);
    field.setText(QStringLiteral("abc\r\n\nxyz\nend"));
    const int gutter = field.LineNumOffset();
    struct Case {
        int x, y, expected;
        const char *what;
    };
    const int far = 390;
    const Case cases[] = {
        {far, field.rowMiddle(0), 3, "right of a CR LF line: before its line end"},
        {far, field.rowMiddle(1), 5, "an empty line gives its start"},
        {far, field.rowMiddle(2), 9, "right of an LF line"},
        {2, field.rowMiddle(2), 6, "the gutter gives the line start"},
        {gutter + 1, -1, 0, "above the text: the first row"},
        {far, 10000, 13, "below the text: the last line"},
        {gutter + 1, field.rowTop(2), 6, "a row's top pixel belongs to it"},
        {gutter + 1, field.rowTop(2) - 1, 5, "the pixel above is the row before"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(field.CharPosAtXY(c.x, c.y), c.expected) << c.what;

    int x = -7;
    int y = -7;
    field.XYAtCharPos(99, 0, x, y);
    EXPECT_EQ(x, -7) << "a missing line leaves the outputs alone";
    EXPECT_EQ(y, -7);
}

TEST(HitTesting, ScrolledViewAndFolds)
{
    DrawnField field(300, 100);
    field.setText(DrawnField::numberedLines(40));
    field.setScrollPosition(5);
    EXPECT_EQ(field.LineNumAtCharPos(field.CharPosAtXY(field.LineNumOffset() + 1, -1)), 4);

    field.setScrollPosition(0);
    field.setEnableLineFoldings(true);
    field.line(2)->isBlockStart = true;
    field.line(6)->isBlockEnd = true;
    field.ToggleLineFold(2);
    int x = 0;
    int y = 0;
    field.XYAtCharPos(field.CharPosAtLineNum(4), x, y);
    EXPECT_EQ(y, field.rowTop(3)) << "a hidden line gets the fold's row";
    EXPECT_EQ(field.LineNumAtCharPos(field.CharPosAtXY(field.LineNumOffset() + 1, field.rowMiddle(3))), 7);
    EXPECT_EQ(field.LineNumAtCharPos(field.CharPosAtXY(field.LineNumOffset() + 1, field.rowMiddle(36))), 39)
        << "below the last visible row: the last line";
}

TEST(HitTesting, ScrolledSidewaysTheGutterHidesText)
{
    DrawnField field(300, 100);
    field.setText(QStringLiteral("0123456789012345678901234567890123456789012345678901234567890123456789"));
    const int scroll = field.xAt(20) - field.LineNumOffset();
    field.changeScrollValues(scroll, 0);
    ASSERT_EQ(field.ScrollPositionX(), scroll);
    EXPECT_EQ(field.CharPosAtXY(field.LineNumOffset() + 1, field.rowMiddle(0)), 20);
    const int underGutter = field.CharPosAtXY(1, field.rowMiddle(0));
    EXPECT_GT(underGutter, 0);
    EXPECT_LT(underGutter, 20);
}

// A click on a placeholder's box gives an offset inside it, which selecting
// widens to the whole placeholder; while dragging, the nearer end of the box.
TEST(HitTesting, Placeholders)
{
    auto definition = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(definition->loadFromXml(QStringLiteral(R"(<?xml version="1.0"?>
<highlightDefinition version="1.2">
  <name>Placeholders</name>
  <placeholders highlightColor="888888">[$][$](\w+)[$][$]</placeholders>
  <contexts defaultColor="111111" caseSensitive="no"></contexts>
</highlightDefinition>)")));
    DrawnField field(500, 100);
    field.setText(QStringLiteral("x $$name$$ y"));
    field.line(0)->Highlight(definition.get(), *field.TextStorage(), nullptr, 0);
    ASSERT_TRUE(field.line(0)->HasPlaceholders());
    field.pass(); // lays the line out

    const int left = field.xAt(2);
    const int right = field.xAt(10);
    const int y = field.rowMiddle(0);
    ASSERT_GT(right - left, 8);
    EXPECT_EQ(field.CharPosAtXY(left + 2, y), 6);
    EXPECT_EQ(field.CharPosAtXY(right - 2, y), 6);
    field.Dragging = true;
    EXPECT_EQ(field.CharPosAtXY(left + 2, y), 2);
    EXPECT_EQ(field.CharPosAtXY(right - 2, y), 10);
    field.Dragging = false;
    EXPECT_EQ(field.CharPosAtXY(right + 20, y), 12) << "after the box, the text goes on";
}

// Typing on a line far longer than a keystroke may colour: the key leaves the
// colouring to the highlighter's slices, and the caret stands, wherever it
// goes, where measuring the line from its start puts it.
TEST(HitTesting, CaretOnALongLineStandsWhereAFullMeasurementPutsIt)
{
    DrawnField field(600, 100);
    field.setTextFont(QStringLiteral("DejaVu Sans"));
    auto def = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(def->loadFromXml(QFileInfo(QStringLiteral(ORVANE_RESOURCES_DIR "/Definitions/Bracketdef.xml"))));
    field.setSyntaxDefinition(def);
    QString longLine;
    for (int i = 0; longLine.size() < 2 * LineHighlighter::kLongLineLength; ++i)
        longLine += QStringLiteral("Name (N%1, \"s\t%1\") /* c */ Store (0x%1, Local0) ").arg(i);
    field.setText(QStringLiteral("Device (A)\n{\n") + longLine + QStringLiteral("\n}\n"));
    const auto idle = [&] {
        while (field.highlighter()->runSlice()) { }
    };
    idle();
    const int start = field.lines()->lineOffset(2);
    const auto expectCaretsExact = [&](const char *when) {
        TextLine *line = field.lines()->getLine(2);
        std::vector<int> offsets;
        for (int i = 0; i <= line->length(); i += 331)
            offsets.push_back(i);
        offsets.push_back(line->length());
        std::shuffle(offsets.begin(), offsets.end(), std::mt19937(3));
        for (const int i : offsets) {
            int x = 0, y = 0;
            field.XYAtCharPos(2, start + i, x, y);
            const double full = line->TextWidth(*field.TextStorage(), field.tmpPicture(), false, i);
            ASSERT_EQ(x, int(double(field.LeftMarginOffset() + field.LineNumOffset() - field.ScrollPositionX()) + full))
                << when << ", character " << i;
        }
    };
    expectCaretsExact("loaded");

    const LineRuns before = field.lines()->getLine(2)->runs();
    field.setSelStart(start + longLine.size() / 2);
    for (const QChar c : QStringLiteral("ab (")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&field, &key);
    }
    EXPECT_TRUE(field.lines()->getLine(2)->runs().sharesPackedBlockWith(before)) << "no key coloured the line";
    expectCaretsExact("typed, old colours");
    idle();
    EXPECT_FALSE(field.lines()->getLine(2)->runs().sharesPackedBlockWith(before));
    expectCaretsExact("coloured again");
}

// Far along a line longer than one call measures, the caret is placed at
// once from an estimate and the row is laid out from the same estimate, in
// the text colour; slices of the event loop then measure up to the caret, after which the caret, the clicks and
// the row's glyphs stand where measuring the line from its start puts them,
// the caret in view, in a fixed-pitch and a proportional font; also with a
// word longer than one call measures, where no boundary can be kept.
TEST(HitTesting, FarAlongAnUnmeasuredLongLineSlicesMeasureUpToTheCaret)
{
    auto keywords = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(keywords->loadFromXml(
        QStringLiteral("<highlightDefinition><name>k</name><contexts defaultColor=\"000000\">"
                       "<highlightContext name=\"Keyword\" highlightColor=\"0000FF\"><keywords><string>Store</string>"
                       "<string>Return</string></keywords></highlightContext></contexts></highlightDefinition>")));
    QString words;
    for (int i = 0; words.size() < 3 * LineWidthIndex::kMeasuredAhead; ++i)
        words += QStringLiteral("Store (Local0, 0x%1) ").arg(i);
    const QString longWord = words.left(LineWidthIndex::kMeasuredAhead)
                             + QString(LineWidthIndex::kMeasuredAhead * 9 / 8, QLatin1Char('x'))
                             + QStringLiteral(" Return (One)");
    for (const auto &[font, longLine] : {std::pair {"DejaVu Sans Mono", words}, std::pair {"DejaVu Sans", words},
             std::pair {"DejaVu Sans", longWord}}) {
        SCOPED_TRACE(font);
        SCOPED_TRACE(longLine.right(12).toStdString());
        const int end = int(longLine.size());
        DrawnField field(600, 100);
        field.setTextFont(QString::fromLatin1(font));
        field.setSyntaxDefinition(keywords);
        field.setText(longLine + QStringLiteral("\nEnd"));
        while (field.highlighter()->runSlice()) { }
        QTest::keyClick(&field, Qt::Key_End);
        ASSERT_EQ(field.SelStart(), end);
        const int textLeft = field.LeftMarginOffset() + field.LineNumOffset();
        const QRect row(textLeft, field.rowTop(0), field.width() - textLeft, field.TextHeight());
        const QImage estimated = field.pass();
        EXPECT_TRUE(hasInk(estimated, row, DrawnField::kBack)) << "no text shown before measuring";
        EXPECT_FALSE(blueInk(estimated, row)) << "the key measured the line up to its end";
        int lastInk = end - 1;
        while (longLine.at(lastInk) == QLatin1Char(' '))
            --lastInk;
        EXPECT_TRUE(hasInk(estimated,
            QRect(field.xAt(lastInk), field.rowTop(0), field.xAt(lastInk + 1) - field.xAt(lastInk), field.TextHeight()),
            DrawnField::kBack))
            << "the text before the caret does not end where the caret stands";

        EXPECT_LT(field.measureLongLines(5000), 5000) << "measuring never ends";
        const QImage image = field.pass();
        EXPECT_TRUE(blueInk(image, row));
        TextLine *line = field.lines()->getLine(0);
        const auto measuredX = [&](int i) {
            return textLeft - field.ScrollPositionX()
                   + int(line->TextWidth(*field.TextStorage(), field.tmpPicture(), false, i));
        };
        const int caretX = field.xAt(end);
        EXPECT_EQ(caretX, measuredX(end));
        EXPECT_TRUE(caretX > textLeft && caretX < field.width()) << "caret out of view at " << caretX;
        int checked = 0;
        for (int i = end - 1; i >= end - 80; --i) {
            const int left = field.xAt(i);
            const int right = field.xAt(i + 1);
            if (left < textLeft)
                break;
            if (i % 9 == 0) {
                EXPECT_EQ(left, measuredX(i)) << "character " << i - end << " from the end";
            }
            const QRect cell(left + 1, field.rowTop(0), right - left - 2, field.TextHeight());
            EXPECT_EQ(hasInk(image, cell, DrawnField::kBack), longLine.at(i) != QLatin1Char(' '))
                << "character " << i - end << " from the end";
            const int quarter = (right - left) / 4;
            EXPECT_EQ(field.CharPosAtXY(left + quarter, field.rowMiddle(0)), i);
            EXPECT_EQ(field.CharPosAtXY(right - quarter, field.rowMiddle(0)), i + 1);
            ++checked;
        }
        EXPECT_GE(checked, 30);
    }
}

// A click far along a long line before its slices reach there lands on the
// character an estimate puts there and measures up to it; in a fixed-pitch
// font the estimate is the measured place.
TEST(HitTesting, AClickFarAlongAnUnmeasuredLongLine)
{
    QString longLine;
    for (int i = 0; longLine.size() < 3 * LineWidthIndex::kMeasuredAhead; ++i)
        longLine += QStringLiteral("Name (N%1, 0x%1) ").arg(i % 1000, 3, 10, QLatin1Char('0'));
    DrawnField field(600, 100);
    field.setTextFont(QStringLiteral("DejaVu Sans Mono"));
    field.setText(longLine);
    while (field.highlighter()->runSlice()) { }
    const int target = int(longLine.size()) - 1000;
    TextLine *line = field.lines()->getLine(0);
    const int x = int(line->TextWidth(*field.TextStorage(), field.tmpPicture(), false, target));
    const double cell = field.xAt(1) - field.xAt(0);
    field.changeScrollValues(x - 200, 0);
    const int textLeft = field.LeftMarginOffset() + field.LineNumOffset();
    const int at = field.CharPosAtXY(textLeft + 200 + int(cell / 4), field.rowMiddle(0));
    EXPECT_EQ(at, target);
    field.measureLongLines();
    EXPECT_EQ(field.CharPosAtXY(textLeft + 200 + int(cell / 4), field.rowMiddle(0)), target);
    EXPECT_EQ(field.CharPosAtXY(textLeft + 200 + int(3 * cell / 4), field.rowMiddle(0)), target + 1);
}

// Scrolled far right over a long line of narrow characters in a proportional
// font, the characters an estimate asks to measure cover less than the
// screen: the repaint after those slices asks for more, and the slices go on
// until the row shows its own colours. (Another, longer line is the longest,
// so its measuring does not measure this one whole meanwhile.)
TEST(HitTesting, AFarRowOfNarrowCharactersIsMeasuredUntilItShowsItsColours)
{
    const auto keywords = storeInBlue();
    ASSERT_TRUE(keywords);
    QString narrow;
    while (narrow.size() < 5 * LineWidthIndex::kMeasuredAhead)
        narrow += QStringLiteral("Store ili1 il ");
    const QString longest(8 * LineWidthIndex::kMeasuredAhead, QLatin1Char('w'));
    DrawnField field(600, 100);
    field.show(); // a measured line is repainted at once only in a window shown
    field.setTextFont(QStringLiteral("DejaVu Sans"));
    field.setSyntaxDefinition(keywords);
    field.setText(narrow + QStringLiteral("\n") + longest);
    while (field.highlighter()->runSlice()) { }
    TextLine *line = field.lines()->getLine(0);
    const int x = int(line->TextWidth(*field.TextStorage(), field.tmpPicture(), false, int(narrow.size()) - 400));
    int cx = 0, cy = 0;
    field.XYAtCharPos(0, 1, cx, cy); // the line gets its width index, as the caret's does
    field.changeScrollValues(x, 0);
    const int textLeft = field.LeftMarginOffset() + field.LineNumOffset();
    const QRect row(textLeft, field.rowTop(0), field.width() - textLeft, field.TextHeight());
    EXPECT_FALSE(blueInk(field.pass(), row)) << "measured before any slice";
    EXPECT_LT(field.measureLongLines(20000), 20000);
    EXPECT_TRUE(blueInk(field.pass(), row)) << "the row was left laid out from its estimate";
}

// A long row scrolled right less far than an estimate takes over, from where
// its index has no boundary yet: it is laid out at once as measured, in its
// colours, and asks to be measured up to the screen, so that the passes
// after it start at a boundary near the screen and ask for nothing more.
// (Another, longer line is the longest, measured whole before.)
TEST(HitTesting, ARowLaidOutFarFromItsLastBoundaryIsMeasuredUpToTheScreen)
{
    const auto keywords = storeInBlue();
    ASSERT_TRUE(keywords);
    QString longLine;
    for (int i = 0; longLine.size() < 2 * LineWidthIndex::kMeasuredAhead; ++i)
        longLine += QStringLiteral("Store (Local0, 0x%1) ").arg(i);
    QString longest;
    while (longest.size() < 3 * LineWidthIndex::kMeasuredAhead)
        longest += QStringLiteral("wv ");
    DrawnField field(600, 100);
    field.setTextFont(QStringLiteral("DejaVu Sans"));
    field.setSyntaxDefinition(keywords);
    field.setText(QStringLiteral("Short\n") + longLine + QStringLiteral("\n") + longest);
    while (field.highlighter()->runSlice()) { }
    EXPECT_LT(field.measureLongLines(20000), 20000);
    const int x = int(field.line(1)->TextWidth(
        *field.TextStorage(), field.tmpPicture(), false, LineWidthIndex::kMeasuredAhead / 2));
    field.changeScrollValues(x, 0);
    const int textLeft = field.LeftMarginOffset() + field.LineNumOffset();
    const QRect row(textLeft, field.rowTop(1), field.width() - textLeft, field.TextHeight());
    const QImage first = field.pass();
    EXPECT_TRUE(blueInk(first, row));
    EXPECT_GT(field.measureLongLines(20000), 0) << "not asked to be measured";
    field.InvalidateAllLines();
    EXPECT_EQ(field.pass().copy(row), first.copy(row));
    EXPECT_EQ(field.measureLongLines(), 0);
}

// Scrolled far right over more long lines than a few, the caret on a short
// one: every long row keeps a width index, so a pass lays none of them out
// from its start. Each shows at once from an estimate, plainly in the text
// colour, and slices measure each up to what it shows; then every row shows
// its colours and its glyphs where a full measurement puts them, and a later
// pass has nothing left to measure (no row lost its index to another). An
// edit while measuring is pending, near a row's start (the rows below move)
// or where a row is shown, keeps them so.
TEST(HitTesting, FarRightRowsOfManyLongLinesAreEstimatedThenMeasuredInSlices)
{
    const auto keywords = storeInBlue();
    ASSERT_TRUE(keywords);
    constexpr int kLongRows = 6;
    QStringList text {QStringLiteral("Short")};
    for (int r = 0; r < kLongRows; ++r) {
        QString line;
        for (int i = 0; line.size() < 3 * LineWidthIndex::kMeasuredAhead + r * 1000; ++i)
            line += QStringLiteral("Store (Local%1, 0x%2) ").arg(r).arg(i);
        text << line;
    }
    text << QStringLiteral("End");
    struct Case {
        const char *name;
        int row; // the row edited, or -1
        bool whereShown; // else near the line start
    };
    for (const Case &c : {Case {"no edit", -1, false}, Case {"typed near the start of a row", 2, false},
             Case {"typed where a row is shown", 3, true}}) {
        SCOPED_TRACE(c.name);
        DrawnField field(600, 100);
        field.show(); // a measured row is repainted at once only in a window shown
        field.setTextFont(QStringLiteral("DejaVu Sans"));
        field.resize(600, (kLongRows + 2) * field.TextHeight());
        field.setSyntaxDefinition(keywords);
        field.setText(text.join(QLatin1Char('\n')));
        while (field.highlighter()->runSlice()) { }
        ASSERT_EQ(field.CaretLine(), 0);
        const int x = int(field.line(1)->TextWidth(
            *field.TextStorage(), field.tmpPicture(), false, 5 * LineWidthIndex::kMeasuredAhead / 2));
        field.changeScrollValues(x, 0);
        ASSERT_EQ(field.ScrollPositionX(), x);
        const int textLeft = field.LeftMarginOffset() + field.LineNumOffset();
        const auto rowArea
            = [&](int row) { return QRect(textLeft, field.rowTop(row), field.width() - textLeft, field.TextHeight()); };

        const QImage estimated = field.pass();
        for (int row = 1; row <= kLongRows; ++row) {
            EXPECT_TRUE(hasInk(estimated, rowArea(row), DrawnField::kBack)) << "row " << row << " shows no text";
            EXPECT_FALSE(blueInk(estimated, rowArea(row))) << "row " << row << " was laid out from its start";
        }
        if (c.row >= 0) {
            const int at = c.whereShown ? field.CharPosAtXY(textLeft + 200, field.rowMiddle(c.row))
                                        : field.lines()->lineOffset(c.row) + 10;
            field.Insert(at, QStringLiteral("Store "));
            field.changeScrollValues(x, 0);
            while (field.highlighter()->runSlice()) { }
        }

        EXPECT_LT(field.measureLongLines(20000), 20000) << "measuring never ends";
        const QImage image = field.pass();
        for (int row = 1; row <= kLongRows; ++row) {
            SCOPED_TRACE(row);
            EXPECT_TRUE(blueInk(image, rowArea(row))) << "left laid out from its estimate";
            TextLine *line = field.line(row);
            const QString lineText = field.Text().mid(line->offset(), line->length());
            const int first = field.CharPosAtXY(textLeft + 100, field.rowMiddle(row)) - line->offset();
            for (int i = first; i < first + 60; ++i) {
                const int left = field.xAt(line->offset() + i);
                const int right = field.xAt(line->offset() + i + 1);
                if (i % 20 == 0) {
                    EXPECT_EQ(left,
                        textLeft - field.ScrollPositionX()
                            + int(line->TextWidth(*field.TextStorage(), field.tmpPicture(), false, i)))
                        << "character " << i;
                }
                const QRect cell(left + 1, field.rowTop(row), right - left - 2, field.TextHeight());
                EXPECT_EQ(hasInk(image, cell, DrawnField::kBack), lineText.at(i) != QLatin1Char(' '))
                    << "character " << i;
            }
        }
        field.pass();
        EXPECT_EQ(field.measureLongLines(), 0) << "a row was laid out from its estimate again";
    }
}

// Far along a line wider than 2^26 pixels, where single precision steps
// 8 pixels at a time: the caret is drawn at the same distance from its
// character's glyph as near the line start, and a click a little left or
// right of a character's centre gives the offset before or after it.
// Each probe is a bar standing alone among blanks, so the only ink near it.
TEST(HitTesting, FarAlongALineMillionsOfPixelsWideTheCaretAndClicksStandOnTheirCharacter)
{
    const QString word = QStringLiteral("abcdefghijklmno ");
    const QString probe = QString(12, QLatin1Char(' ')) + QStringLiteral("|") + QString(12, QLatin1Char(' '));
    constexpr int kLength = 4'000'000;
    QString text;
    text.reserve(kLength + 64);
    while (text.size() < kLength)
        text += word;
    std::vector<int> bars;
    for (const int at : {400, kLength * 5 / 10, kLength * 6 / 10, kLength * 7 / 10, kLength * 8 / 10,
             kLength * 9 / 10, kLength - 200}) {
        text.replace(at, probe.size(), probe);
        bars.push_back(at + 12);
    }
    DrawnField field(600, 160);
    field.setTextSize(48);
    field.setText(text);
    while (field.highlighter()->runSlice()) { }
    field.hasFocus = true;
    const int textLeft = field.LeftMarginOffset() + field.LineNumOffset();
    const int row = field.rowMiddle(0);

    struct Seen {
        int caret = -1; // left column of the caret's red
        int inkLeft = -1; // left and right column of the bar's ink
        int inkRight = -1;
    };
    const auto look = [&](int bar) {
        field.setSelStart(bar);
        field.measureLongLines();
        Seen seen;
        for (int pass = 0; pass < 2 && seen.caret < 0; ++pass) {
            const QImage image = field.pass();
            for (int x = textLeft; x < image.width(); ++x) {
                bool red = false;
                bool ink = false;
                for (int y = field.rowTop(0); y < field.rowTop(1); ++y) {
                    const QRgb c = rgbAt(image, x, y);
                    red = red || c == 0xFF0000;
                    ink = ink || (c != DrawnField::kBack && c != 0xFF0000);
                }
                if (red && seen.caret < 0)
                    seen.caret = x;
                if (ink && !red) {
                    if (seen.inkLeft < 0)
                        seen.inkLeft = x;
                    seen.inkRight = x;
                }
            }
        }
        return seen;
    };
    const Seen near = look(bars.front());
    ASSERT_GE(near.caret, textLeft);
    ASSERT_GE(near.inkLeft, 0);
    const int caretToInk = near.inkLeft - near.caret;
    TextLine *line = field.line(0);
    ASSERT_GT(double(line->TextWidth(*field.TextStorage(), field.tmpPicture(), false, bars[1])), double(1 << 26))
        << "the line is not wide enough to show single precision";
    for (const int bar : bars) {
        SCOPED_TRACE(bar);
        const Seen seen = look(bar);
        ASSERT_GE(seen.caret, textLeft) << "the caret is not on screen";
        ASSERT_GE(seen.inkLeft, 0) << "the bar is not on screen";
        EXPECT_LE(std::abs(seen.inkLeft - seen.caret - caretToInk), 1)
            << "the caret at " << seen.caret << ", the bar's ink from " << seen.inkLeft;
        const int centre = (seen.inkLeft + seen.inkRight + 1) / 2;
        EXPECT_EQ(field.CharPosAtXY(centre - 3, row), bar);
        EXPECT_EQ(field.CharPosAtXY(centre + 3, row), bar + 1);
    }
}
