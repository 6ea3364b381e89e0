/*
 * Checks a bar with two sections side by side: the selection info on the left, and the current
 * symbol, which opens a menu of symbols when clicked. The Bar fixture plays the host through
 * callbacks: it supplies the symbols, answers the menu without showing it, and records what was
 * chosen. Expected widths come from the metrics of the bar's own font, so they hold for whichever
 * font is installed, and drawing is checked by reading single pixels.
 */
#include "editor/control/EditFieldControls.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using Symbol = EditFieldControls::Symbol;

Symbol symbol(const QString &name, int offset, const QString &type)
{
    return std::make_shared<DocumentSymbol>(name, offset, type);
}

// A bar as the windows keep it: 16 pixels high, fed by its host.
struct Bar : EditFieldControls {
    Bar()
    {
        resize(400, 16);
        onGetSymbols = [this] { return symbols; };
        onSymbolSelected = [this](const Symbol &s) {
            selected.append(s);
            // Read inside the callback, so a test can tell whether the bar took over the symbol
            // before or after it told its host.
            currentWhenSelected = currentSymbol();
        };
        menuRunner = [this](QMenu &menu, const QPoint &) {
            ++menusShown;
            entries.clear();
            for (QAction *a : menu.actions())
                entries.append({a->text(), a->isChecked()});
            // A pick of -1 stands for a dismissed menu; an index past the last entry gives null as
            // well.
            return pick >= 0 ? menu.actions().value(pick) : nullptr;
        };
    }
    using EditFieldControls::ImageForSymbol;

    // PCI0 stands before _STA here, the reverse of their order in the menu, so a missing sort
    // shows up.
    std::optional<SymbolList> symbols = SymbolList {symbol("PCI0", 40, "Device"), symbol("_STA", 10, "method")};
    int pick = -1;
    int menusShown = 0;
    QList<QPair<QString, bool>> entries;
    QList<Symbol> selected;
    Symbol currentWhenSelected;
};

QRgb asDrawn(QRgb colour)
{
    // The icons are compared after the same trip through 16-bit colour, which drops the low bits
    // of each channel: 0x888888 comes back as 0x8C8A8C.
    QImage one(1, 1, QImage::Format_RGB16);
    one.fill(QColor::fromRgb(colour));
    return one.pixel(0, 0) & 0xFFFFFF;
}

} // namespace

TEST(EditFieldControls, NewBarAndClickBounds)
{
    Bar bar;
    EXPECT_EQ(bar.TextSelectionInfo(), "1:0");
    EXPECT_EQ(bar.Text(), "<No selected symbol>");
    EXPECT_EQ(bar.selectionInfoWidth(), 0);
    EXPECT_FALSE(bar.Event_MouseDown(1, 5)); // before the first paint only x = 0 reaches the menu
    EXPECT_TRUE(bar.Event_MouseDown(0, 5));

    bar.setTextSelectionInfo("12:4 (3)");
    const int left = bar.selectionInfoWidth();
    EXPECT_EQ(left, QFontMetrics(bar.font()).horizontalAdvance("12:4 (3)") + 10);
    const int right = left + bar.symbolsWidth();
    bar.menusShown = 0;
    // Both edges of the symbol section belong to it, and y is not looked at: 100 lies far below
    // the 16-pixel bar.
    for (int x : {left, right})
        EXPECT_TRUE(bar.Event_MouseDown(x, 100)) << x;
    for (int x : {left - 1, right + 1})
        EXPECT_FALSE(bar.Event_MouseDown(x, 0)) << x;
    EXPECT_EQ(bar.menusShown, 2);

    bar.symbols.reset(); // no list: nothing to show
    EXPECT_FALSE(bar.Event_MouseDown(left, 0));
    bar.onGetSymbols = nullptr;
    EXPECT_FALSE(bar.Event_MouseDown(left, 0));
}

TEST(EditFieldControls, SymbolMenuSortsMarksAndChooses)
{
    Bar bar;
    // OTHR is not in the list, yet PCI0 and TWIN are both ticked below, because the mark goes by
    // offset and not by name.
    bar.setCurrentSymbol(symbol("OTHR", 40, "Scope")); // same offset as PCI0
    bar.symbols->push_back(symbol("TWIN", 40, "Name"));
    // Counts in the sorted menu, where 0 is _STA, and not in the symbol list, where it would be
    // PCI0.
    bar.pick = 0;
    ASSERT_TRUE(bar.Event_MouseDown(bar.selectionInfoWidth(), 0));
    EXPECT_EQ(bar.entries, (QList<QPair<QString, bool>> {{"    _STA", false}, {"PCI0", true}, {"TWIN", true}}));
    ASSERT_EQ(bar.selected.size(), 1);
    EXPECT_EQ(bar.selected[0]->Name, "_STA");
    EXPECT_EQ(bar.currentWhenSelected->Name, "_STA"); // set before the event
    EXPECT_EQ(bar.Text(), "_STA");

    bar.pick = -1; // dismissed: nothing changes, still handled
    EXPECT_TRUE(bar.Event_MouseDown(bar.selectionInfoWidth(), 0));
    EXPECT_EQ(bar.selected.size(), 1);
    EXPECT_EQ(bar.Text(), "_STA");
}

TEST(EditFieldControls, SymbolIconsByType)
{
    Bar bar;
    // Types match in any letter case. Device has no colour of its own here and gets grey with a
    // letter; an empty type gets grey without one.
    const struct {
        const char *type;
        QRgb fill;
        bool letter;
    } cases[] = {{"Method", 0x82A3D5, true}, {"METHOD", 0x82A3D5, true}, {"class", 0x9393C0, true},
        {"ClAsS", 0x9393C0, true}, {"Device", 0x888888, true}, {"", 0x888888, false}};
    for (const auto &c : cases) {
        const QImage icon = bar.ImageForSymbol(c.type);
        ASSERT_EQ(icon.size(), QSize(11, 11));
        EXPECT_EQ(icon.pixel(0, 0) & 0xFFFFFF, asDrawn(c.fill)) << c.type;
        bool lighter = false; // the white letter, however it is smoothed
        // A pixel counts as part of the letter when it is more than 40 grey levels above the fill:
        // on the grey icon, with a fill of 139, that means above 179.
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 11; ++x)
                lighter |= qGray(icon.pixel(x, y)) > qGray(asDrawn(c.fill)) + 40;
        EXPECT_EQ(lighter, c.letter) << c.type;
    }
}

TEST(EditFieldControls, DrawsItsSectionsWithOrWithoutPictures)
{
    // Both picture sources are static and shared by all bars, so they are kept here to be put back
    // at the end.
    const auto back = EditFieldControls::plasticBack;
    const auto knob = EditFieldControls::knobImage;
    for (bool pictures : {false, true}) {
        EditFieldControls::plasticBack = [&] {
            QImage i(8, 8, QImage::Format_RGB32);
            i.fill(Qt::white);
            return pictures ? i : QImage();
        };
        EditFieldControls::knobImage = [&] {
            QImage i(14, 7, QImage::Format_RGB32); // image left, mask right (black opaque)
            i.fill(Qt::black);
            return pictures ? i : QImage();
        };
        Bar bar;
        bar.setCurrentSymbol(symbol("_STA", 0, "Method"));
        // A bar nobody sees is measured without being drawn, as a paint measures it.
        const int measuredLeft = bar.selectionInfoWidth();
        const int measuredSymbols = bar.symbolsWidth();
        QImage image(400, 16, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter g(&image);
        bar.repaint(g);
        g.end();
        EXPECT_EQ(bar.selectionInfoWidth(), measuredLeft);
        EXPECT_EQ(bar.symbolsWidth(), measuredSymbols);
        const int left = bar.selectionInfoWidth();
        // Beyond the text, the section takes 28 pixels without pictures and 35 with them, the 7
        // more being the knob, half of its 14-pixel source. The 11-pixel icon starts 5 pixels in.
        const int expected = QFontMetrics(bar.font()).horizontalAdvance("_STA") + 10 + (pictures ? 7 : 0) + 5 + 11 + 2;
        EXPECT_EQ(bar.symbolsWidth(), expected);
        // A separator line stands at each end of the symbol section, at the same x values that the
        // click test takes as its edges.
        EXPECT_EQ(image.pixel(left, 8) & 0xFFFFFF, 0xCCCCCCu);
        EXPECT_EQ(image.pixel(left + bar.symbolsWidth(), 8) & 0xFFFFFF, 0xCCCCCCu);
        EXPECT_EQ(image.pixel(left + 5, 2) & 0xFFFFFF, asDrawn(0x82A3D5)); // the icon
    }
    // The lambdas hold a reference to the loop's own variable and must not be called once the loop
    // is over. The checks above are all EXPECT, so a failed one still gets here.
    EditFieldControls::plasticBack = back;
    EditFieldControls::knobImage = knob;
}

TEST(EditFieldControls, WidthsFollowTheTextsAndTheFont)
{
    // The widths are measured when asked for: after each text and font change.
    Bar bar;
    bar.setCurrentSymbol(symbol("_STA", 0, "Method"));
    bar.setTextSelectionInfo("12:4");
    const int symbols = bar.symbolsWidth();
    bar.setTextSelectionInfo("1234:56");
    EXPECT_EQ(bar.selectionInfoWidth(), QFontMetrics(bar.font()).horizontalAdvance("1234:56") + 10);
    bar.setCurrentSymbol(symbol("_STA_LONGER", 0, "Method"));
    EXPECT_GT(bar.symbolsWidth(), symbols);
    QFont big = bar.font();
    big.setPixelSize(20);
    bar.setFont(big);
    // Changing the font has to be enough: no text is set again and nothing is painted in between.
    EXPECT_EQ(bar.selectionInfoWidth(), QFontMetrics(big).horizontalAdvance("1234:56") + 10);
    EXPECT_GT(bar.symbolsWidth(), QFontMetrics(big).horizontalAdvance("_STA_LONGER"));
}
