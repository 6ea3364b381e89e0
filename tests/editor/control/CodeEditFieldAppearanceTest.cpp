/*
 * Checks how appearance settings affect painting, fonts and layout. A table of setters is run
 * against fresh editors, and each is judged by whether lines were marked and how many paints
 * followed. The other tests compare measured values, such as row height and gutter width, with
 * figures worked out from the same fonts, so they do not depend on the fonts installed. Counters
 * must be reset after the editor is shown, or its first paint would be counted too.
 */
#include "ServicesProbe.h"

#include "editor/text/LineManager.h"
#include "editor/text/LinePaintServices.h"
#include "editor/text/TextLine.h"

#include <QFontMetricsF>
#include <QtMath>
#include <gtest/gtest.h>

namespace {

// Joins the rows without a final line break, so the text has exactly `count` lines; a trailing
// break would add an empty one and upset the digit and row counts below.
QString numberedLines(int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QStringLiteral("line %1").arg(i);
    return rows.join('\n');
}

enum class Effect { Repaint, PaintOnly, Nothing };

struct SetterCase {
    const char *name;
    std::function<void(CodeEditField &)> set;
    Effect effect;
};

} // namespace

// Repaint = all lines marked and one paint; PaintOnly = one paint without
// marking; Nothing = neither.
TEST(CodeEditFieldAppearance, SettersRepaintByTheirRule)
{
    const QColor c(0x12, 0x34, 0x56);
    // Each value must differ from the editor's current one, because a setter may ignore a value it
    // already holds, as the font and size setters do.
    const std::vector<SetterCase> cases = {
        {"BackColor", [&](CodeEditField &f) { f.setBackColor(c); }, Effect::Repaint},
        {"TextColor", [&](CodeEditField &f) { f.setTextColor(c); }, Effect::Repaint},
        {"CaretColor", [&](CodeEditField &f) { f.setCaretColor(c); }, Effect::PaintOnly},
        {"DisplayLineNumbers", [](CodeEditField &f) { f.setDisplayLineNumbers(true); }, Effect::Repaint},
        {"LeftMarginOffset", [](CodeEditField &f) { f.setLeftMarginOffset(7); }, Effect::Repaint},
        {"Border", [](CodeEditField &f) { f.setBorder(true); }, Effect::Repaint},
        {"BorderColor", [&](CodeEditField &f) { f.setBorderColor(c); }, Effect::PaintOnly},
        {"LineNumbersColor", [&](CodeEditField &f) { f.setLineNumbersColor(c); }, Effect::Repaint},
        {"GutterBackgroundColor", [&](CodeEditField &f) { f.setGutterBackgroundColor(c); }, Effect::Repaint},
        {"GutterSeparationLineColor", [&](CodeEditField &f) { f.setGutterSeparationLineColor(c); }, Effect::Repaint},
        {"DisplayInvisibleCharacters", [](CodeEditField &f) { f.setDisplayInvisibleCharacters(true); },
            Effect::Repaint},
        {"TabWidth", [](CodeEditField &f) { f.setTabWidth(2); }, Effect::Repaint},
        {"ThickInsertionPoint", [](CodeEditField &f) { f.setThickInsertionPoint(false); }, Effect::Nothing},
        {"EnableLineFoldings", [](CodeEditField &f) { f.setEnableLineFoldings(true); }, Effect::Repaint},
        {"RightMarginAtPixel", [](CodeEditField &f) { f.setRightMarginAtPixel(300); }, Effect::PaintOnly},
        {"DisplayRightMarginMarker", [](CodeEditField &f) { f.setDisplayRightMarginMarker(true); }, Effect::PaintOnly},
        {"DisplayDirtyLines", [](CodeEditField &f) { f.setDisplayDirtyLines(true); }, Effect::Repaint},
        {"DirtyLinesColor", [&](CodeEditField &f) { f.setDirtyLinesColor(c); }, Effect::Repaint},
        {"TextSelectionColor", [&](CodeEditField &f) { f.setTextSelectionColor(c); }, Effect::Nothing},
        {"LineNumbersTextFont", [](CodeEditField &f) { f.setLineNumbersTextFont("Monospace"); }, Effect::Repaint},
        {"LineNumbersTextSize", [](CodeEditField &f) { f.setLineNumbersTextSize(30); }, Effect::Repaint},
        {"TextSize", [](CodeEditField &f) { f.setTextSize(15); }, Effect::Repaint},
        {"TextFont", [](CodeEditField &f) { f.setTextFont("Monospace"); }, Effect::Repaint},
        {"ReadOnly", [](CodeEditField &f) { f.setReadOnly(true); }, Effect::Nothing},
    };
    for (const SetterCase &tc : cases) {
        SCOPED_TRACE(tc.name);
        // A new editor for each case keeps one setter's change from hiding or causing the effect
        // of the next.
        ServicesProbe f;
        f.setText(numberedLines(5));
        f.showForPainting();
        f.resetMarks();
        tc.set(f);
        EXPECT_EQ(f.allLinesMarked(), tc.effect == Effect::Repaint);
        // Exactly one paint is expected for both painting effects, so a setter that painted twice
        // would fail as well.
        EXPECT_EQ(f.paints(), tc.effect == Effect::Nothing ? 0 : 1);

        // With painting suppressed the same setter still marks, never paints.
        ServicesProbe quiet;
        quiet.setText(numberedLines(5));
        quiet.resize(600, 400);
        quiet.show();
        (void)QTest::qWaitForWindowExposed(&quiet);
        // Suppression starts only after the window is exposed, and the counters are reset after
        // that, so the counts below belong to the setter alone.
        quiet.setIgnoreRepaint(true);
        quiet.resetMarks();
        tc.set(quiet);
        EXPECT_EQ(quiet.allLinesMarked(), tc.effect == Effect::Repaint);
        EXPECT_EQ(quiet.paints(), 0);
    }
}

TEST(CodeEditFieldAppearance, SettingTheCurrentFontOrSizeDoesNothing)
{
    ServicesProbe f;
    f.setTextFont("Monospace");
    f.setTextSize(12);
    f.showForPainting();
    const int height = f.TextHeight();
    f.resetMarks();
    // Font names are compared without regard to case, so this counts as the current font and the
    // stored spelling stays "Monospace".
    f.setTextFont("MONOSPACE");
    f.setTextSize(12);
    EXPECT_EQ(f.TextFont(), "Monospace");
    EXPECT_FALSE(f.allLinesMarked());
    EXPECT_EQ(f.paints(), 0);
    EXPECT_EQ(f.TextHeight(), height);
}

TEST(CodeEditFieldAppearance, ResolvedFontsFollowEachFontSetter)
{
    // The fonts are resolved once and kept: each setter must let them go.
    ServicesProbe f;
    f.setTextFont("DejaVu Sans");
    f.setTextSize(11);
    f.setLineNumbersTextFont("DejaVu Sans");
    f.setLineNumbersTextSize(9);
    // Reading the fonts here makes the editor resolve them before the second round of setters.
    // Without these reads a stale kept font could not show up below.
    EXPECT_EQ(f.textQFont().family(), "DejaVu Sans");
    EXPECT_EQ(f.lineNumbersQFont().pointSize(), 9);
    f.setTextFont("DejaVu Sans Mono");
    f.setTextSize(17);
    f.setLineNumbersTextFont("DejaVu Serif");
    f.setLineNumbersTextSize(15);
    EXPECT_EQ(f.textQFont().family(), "DejaVu Sans Mono");
    EXPECT_EQ(f.textQFont().pointSize(), 17);
    EXPECT_EQ(f.plainTextQFont().family(), "DejaVu Sans Mono");
    EXPECT_EQ(f.plainTextQFont().pointSize(), 17);
    // The plain text font shares family and size with the text font but must not be bold, while
    // the line number font must be.
    EXPECT_FALSE(f.plainTextQFont().bold());
    EXPECT_EQ(f.lineNumbersQFont().family(), "DejaVu Serif");
    EXPECT_EQ(f.lineNumbersQFont().pointSize(), 15);
    EXPECT_TRUE(f.lineNumbersQFont().bold());
}

TEST(CodeEditFieldAppearance, RowHeightIsTheFontsLineHeightPlusOne)
{
    ServicesProbe f;
    f.setTextFont("Monospace");
    f.setTextSize(13);
    const int measured = qCeil(QFontMetricsF(f.textQFont()).lineSpacing());
    EXPECT_EQ(f.TextHeight(), measured + 1);
    // An explicit height also gets the extra pixel, so 14 gives 15. Zero drops the explicit height
    // and returns to the measured one.
    f.setTextHeight(14);
    EXPECT_EQ(f.TextHeight(), 15);
    f.setTextHeight(0);
    EXPECT_EQ(f.TextHeight(), measured + 1);
    // With no explicit height in force, the row height must be measured again when the size
    // doubles.
    f.setTextSize(26);
    EXPECT_GT(f.TextHeight(), measured + 1);
}

TEST(CodeEditFieldAppearance, MaxVisibleLinesIsRowsThatFitCappedByLineCount)
{
    ServicesProbe f;
    f.resize(300, 200);
    f.setText(numberedLines(3));
    // Three lines need less than the 200 pixels of height, so the line count is the limit here.
    // With 500 lines the limit is the number of whole rows, and the integer division drops a
    // partly visible one.
    EXPECT_EQ(f.MaxVisibleLines(), 3);
    f.setText(numberedLines(500));
    EXPECT_EQ(f.MaxVisibleLines(), 200 / f.TextHeight());
}

TEST(CodeEditFieldAppearance, GutterWidthFollowsTheLineCountDigits)
{
    ServicesProbe f;
    f.setText(numberedLines(99));
    EXPECT_EQ(f.GutterWidth(), 0); // no line numbers, no gutter
    f.setEnableLineFoldings(true);
    // Folding alone opens no gutter; it only widens one that line numbers have already opened.
    EXPECT_EQ(f.GutterWidth(), 0);
    f.setEnableLineFoldings(false);

    f.setDisplayLineNumbers(true);
    const QFontMetricsF metrics(f.lineNumbersQFont());
    // The width is that of the line count's digits plus 10 pixels, cut to a whole number. Going
    // from 99 to 100 lines adds a digit and so widens the gutter.
    EXPECT_EQ(f.GutterWidth(), int(metrics.horizontalAdvance("99") + 10));
    f.setText(numberedLines(100));
    EXPECT_EQ(f.GutterWidth(), int(metrics.horizontalAdvance("100") + 10));

    f.setEnableLineFoldings(true);
    // The fold marker needs its image's width and 2 more pixels beside the numbers.
    EXPECT_EQ(
        f.GutterWidth(), int(metrics.horizontalAdvance("100") + 10) + ServicesProbe::BlockStartImage().width() + 2);

    f.setLineNumbersTextSize(30);
    EXPECT_GT(f.GutterWidth(), int(metrics.horizontalAdvance("100") + 10) + 2);
    EXPECT_EQ(f.LineNumbersTextSize(), 30);
}

TEST(CodeEditFieldAppearance, SelectionColourBlackMeansTheSystemHighlight)
{
    CodeEditField f;
    // Black serves as the marker for "use the system colour", so a real black selection cannot be
    // set this way.
    f.setTextSelectionColor(QColor(0, 0, 0));
    EXPECT_EQ(f.TextSelectionColor(), QColor::fromRgb(LinePaintServices::SystemHighlightColor()));
    f.setTextSelectionColor(QColor(1, 2, 3));
    EXPECT_EQ(f.TextSelectionColor(), QColor(1, 2, 3));
}

TEST(CodeEditFieldAppearance, RightMarginComesFromTheDefaultPageOnce)
{
    CodeEditField f;
    const int width = f.RightMarginAtPixel();
    EXPECT_GT(width, 0);
    EXPECT_EQ(f.RightMarginAtPixel(), width);
    f.setRightMarginAtPixel(123);
    EXPECT_EQ(f.RightMarginAtPixel(), 123);
    // Zero gives up the explicit margin and brings back the width taken from the default page.
    f.setRightMarginAtPixel(0);
    EXPECT_EQ(f.RightMarginAtPixel(), width);
}

TEST(CodeEditFieldAppearance, SwitchingFoldingOffUnfoldsEveryBlock)
{
    ServicesProbe f;
    f.setText("a {\n  b\n}\nc");
    auto table = f.lines();
    table->getLine(0)->isBlockStart = true;
    table->getLine(2)->isBlockEnd = true;
    f.setEnableLineFoldings(true);
    ASSERT_EQ(table->toggleLineFolding(0), 0);
    ASSERT_FALSE(table->lineIsVisible(1));

    f.setEnableLineFoldings(true); // on again folds nothing and unfolds nothing
    EXPECT_FALSE(table->lineIsVisible(1));
    f.setEnableLineFoldings(false);
    EXPECT_TRUE(table->lineIsVisible(1));
    EXPECT_FALSE(table->lineIsFolded(0));
}
