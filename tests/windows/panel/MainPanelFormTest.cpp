/*
 * Pins down the panel's form: its controls, window flags, Tab order and place on the screen. A
 * table of expected rows is compared first with the client area's children as a sequence, then
 * control by control. The form and Tab tests use a panel that is built but not opened, so they see
 * what the constructor alone sets up. The placement formula is checked on plain numbers, and then
 * once more on an opened panel with the real screen width.
 */
#include "PanelFixture.h"

#include "windows/panel/Floatingleft.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

struct ControlRow {
    const char *name;
    QRect geometry;
    const char *caption; // nullptr: none to check
    // Unlike a null caption, an empty help tag is still checked: the control must then have no
    // tooltip.
    QString helpTag;
};

const QString kExtractTag = QStringLiteral(
    "Here you will be able to extract your DSDT on a easy way, opening it on a editor window, ready to be edited.");

// Buttons, labels and lists share no common text accessor, so the type is tried in turn; a list
// answers with its chosen row, and other widgets give a null string.
QString shownCaption(QWidget *control)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *list = qobject_cast<QComboBox *>(control))
        return list->currentText();
    return QString();
}

} // namespace

// Every control of the form by name, in creation order, with its place, its
// caption and its help tag; the rounded rectangles lie beyond the right edge.
TEST_F(PanelTest, FormHoldsItsControlsWithTheirPlacesCaptionsAndHelpTags)
{
    // The row order is part of the check, so a control added to the form needs its row at the
    // matching position.
    const ControlRow rows[] = {
        {"RoundRectangle2", {323, 66, 159, 166}, nullptr, {}},
        {"Canvas1", {2, 7, 181, 62}, nullptr, {}},
        {"BevelButton1", {37, 429, 108, 22}, "Compare", QStringLiteral("Opens a new clean editor window.")},
        {"alias", {37, 367, 108, 22}, "Extract table", kExtractTag},
        {"RoundRectangle1", {323, 250, 159, 85}, nullptr, {}},
        {"BevelButton4", {60, 301, 60, 22}, "Refresh", {}},
        {"PopupMenu5", {26, 271, 129, 20}, "Select...",
            QStringLiteral(
                "You will be able to load your own \"custom\" code under this popup menu once you have added it "
                "on the main editor window. \nIt\u00B4s main use is as \"~/.local/share/Lumerant\" to store extra code "
                "inside the application, so it will be safe into it.")},
        {"StaticText5", {26, 250, 129, 20}, "Custom code", {}},
        {"BevelButton3", {60, 208, 60, 22}, "Get",
            QStringLiteral(
                "This button opens \"IOregistry explorer\" wich will help you to find your devices in DSDT and "
                "other useful information.")},
        {"StaticText1", {26, 183, 129, 20}, "Registry info", {}},
        {"PopupMenu2", {26, 154, 129, 20}, "Select...",
            QStringLiteral("Here you will find some DSDT hacks, follow the supplied instructions on every code.")},
        {"StaticText2", {26, 131, 129, 20}, "DSDT hacks", {}},
        {"PopupMenu3", {26, 104, 129, 20}, "Select...",
            QStringLiteral(
                "Here you will be able to find the most common fixes to compile errors on DSDT (if the errors "
                "are not caused by a wrong user input).")},
        {"StaticText3", {26, 81, 129, 20}, "DSDT fixes", {}},
        {"extractpopup", {37, 340, 108, 20}, "Select...", {}},
        {"alias1", {37, 395, 108, 22}, "Extract DSDT", kExtractTag},
    };

    Floatingleft panel; // not shown: the lists are as the form made them
    QWidget *client = panel.centralWidget();
    QStringList order;
    // children() also holds objects that are not widgets, such as layouts or timers, so the cast
    // filters them out. Qt appends a child when it is created, but raise() or lower() would move
    // it in this list.
    for (QObject *child : client->children())
        if (auto *widget = qobject_cast<QWidget *>(child))
            order << widget->objectName();
    QStringList expectedOrder;
    for (const ControlRow &row : rows)
        expectedOrder << QLatin1String(row.name);
    EXPECT_EQ(order, expectedOrder);

    for (const ControlRow &row : rows) {
        // The trace adds the control's name to a failure, which would otherwise look the same for
        // each row.
        SCOPED_TRACE(row.name);
        auto *control = client->findChild<QWidget *>(QLatin1String(row.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), row.geometry);
        if (row.caption) {
            EXPECT_EQ(shownCaption(control), QLatin1String(row.caption));
        }
        EXPECT_EQ(control->toolTip(), row.helpTag);
        if (auto *list = qobject_cast<QComboBox *>(control)) {
            // The single entry is "Select...", as the caption check above has shown; file names
            // are not yet listed.
            EXPECT_EQ(list->count(), 1);
        }
        if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            // Only the two alias buttons may take the focus; the BevelButton ones must refuse it,
            // or they would become extra Tab stops.
            const bool takesFocus = control == panel.alias || control == panel.alias1;
            EXPECT_EQ(button->focusPolicy() != Qt::NoFocus, takesFocus);
        }
    }
    // 182 is the client width, so a left edge of 323 keeps both rectangles out of sight.
    EXPECT_GE(panel.RoundRectangle1->x(), 182);
    EXPECT_GE(panel.RoundRectangle2->x(), 182);

    for (QLabel *text : {panel.StaticText1, panel.StaticText2, panel.StaticText3, panel.StaticText5}) {
        EXPECT_TRUE(text->font().bold());
        EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_TRUE(text->alignment() & Qt::AlignHCenter);
    }
    EXPECT_FALSE(panel.Canvas1->pixmap().isNull());
    EXPECT_EQ(panel.Canvas1->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(panel.tmPoller->isActive());
    EXPECT_EQ(panel.Wnumber, 0);

    // The window: title one blank, a fixed client area, minimise and close only.
    EXPECT_EQ(panel.windowTitle(), QStringLiteral(" "));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(panel.minimumSize(), panel.maximumSize());
    EXPECT_TRUE(panel.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(panel.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(panel.windowFlags() & Qt::WindowMaximizeButtonHint);
    // Building the panel must not open a viewer or an editor as a side effect.
    EXPECT_TRUE(windowsOf("hacksfixes").isEmpty());
    EXPECT_TRUE(windowsOf("Window1").isEmpty());
}

// Tab goes alias, the four lists, alias1, and round again.
TEST_F(PanelTest, TabVisitsTheFocusTakingControlsInOrder)
{
    Floatingleft panel;
    QList<QWidget *> visited;
    QWidget *at = panel.alias;
    // Seven steps record the six stops and then alias again, which proves that the chain closes.
    for (int i = 0; i < 7; ++i) {
        visited << at;
        at = at->nextInFocusChain();
        // The focus chain is a ring that also holds the panel itself and controls Tab passes over,
        // so these are skipped. The search ends because alias qualifies and is reached again after
        // one round.
        while (at->focusPolicy() == Qt::NoFocus || !at->isEnabled() || at->isWindow()
               || !(at->focusPolicy() & Qt::TabFocus))
            at = at->nextInFocusChain();
    }
    EXPECT_EQ(visited, (QList<QWidget *> {panel.alias, panel.PopupMenu5, panel.PopupMenu2, panel.PopupMenu3,
                           panel.extractpopup, panel.alias1, panel.alias}));
}

// Left edge = screen width x 0.02 - panel width x 0.05, truncated; top 50.
TEST(MainPanelPlacement, LeftEdgeFollowsTheScreenWidth)
{
    // With a panel width of 182 the second term is 9.1: 1024 gives 20.48 - 9.1 = 11.38, so 11, and
    // 800 gives 6.9, so 6. At 300 the result is -3.1, which truncates towards zero to -3, where
    // rounding down would give -4.
    const std::pair<int, int> cases[] = {{1024, 11}, {1920, 29}, {800, 6}, {455, 0}, {300, -3}};
    for (const auto &[width, left] : cases)
        EXPECT_EQ(Floatingleft::leftFor(width), left) << width;
}

// Opened, the panel's client area is 182 by 463 at that left edge, top 50.
TEST_F(PanelTest, OpenPlacesThePanelAtTheLeftAndRecordsTheUser)
{
    Floatingleft panel;
    open(panel);
    EXPECT_EQ(panel.centralWidget()->size(), QSize(182, 463));
    // The expected edge is worked out from the actual screen, so the test doesn't depend on one
    // resolution.
    const int screen = QGuiApplication::primaryScreen()->geometry().width();
    // geometry() leaves out the window frame, so the position is that of the client area.
    EXPECT_EQ(panel.geometry().topLeft(), QPoint(Floatingleft::leftFor(screen), 50));
    // dirName() is the last part of the home path, for example "ann" for /home/ann.
    EXPECT_EQ(panel.user, QDir::home().dirName());
    // Two empty names would also compare equal, so the name is checked on its own.
    EXPECT_FALSE(panel.user.isEmpty());
}
