/*
 * Pins down the installer window as it stands right after opening: geometry, parents, captions,
 * tab order, timers, tool tips and how long one instance is shared. The first two tests get the
 * window from the fixture's open, while the last goes through WindowRegistry to see when a window
 * is reused and when it is built anew. The volumes folder feeds the disk popup, so folders made
 * there before or after opening show when the list is read.
 */
#include "InstallerFixture.h"

#include "app/WindowRegistry.h"
#include "platform/AuthorizationShell.h"
#include "windows/install/InstallWindows.h"
#include "windows/install/Installdsdt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

using orvane::test::InstallerFixture;

namespace {

// Positions are taken relative to the central widget, so controls inside a group box compare in
// the same coordinates as those outside. With GroupBox2 at (12, 13), diskmenu at (138, 20) lies at
// (126, 7) within its box. The control must be a descendant of the central widget, as mapTo
// requires.
QRect windowRect(const Installdsdt &window, const QWidget *control)
{
    return QRect(control->mapTo(window.centralWidget(), QPoint(0, 0)), control->size());
}

} // namespace

// The 24 controls by name and place, the five kept outside the client area,
// captions, tab order, timers and the state after opening.
TEST_F(InstallerFixture, FormHoldsItsControlsWhereTheyBelong)
{
    Installdsdt &w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Install DSDT"));
    EXPECT_EQ(w.centralWidget()->size(), QSize(600, 452));
    // Equal minimum and maximum sizes mean the user can't resize the window.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);

    // Each row gives a control, its object name, its rectangle in the central widget and its
    // direct parent.
    struct Placed {
        QWidget *control;
        const char *name;
        QRect rect;
        QWidget *in;
    };
    const QList<Placed> placed = {
        {w.GroupBox2, "GroupBox2", {12, 13, 576, 36}, w.centralWidget()},
        {w.StaticText2, "StaticText2", {22, 20, 109, 20}, w.GroupBox2},
        {w.diskmenu, "diskmenu", {138, 20, 123, 20}, w.GroupBox2},
        {w.BevelButton1, "BevelButton1", {434, 20, 64, 22}, w.GroupBox2},
        {w.BevelButton3, "BevelButton3", {504, 20, 76, 22}, w.GroupBox2},
        {w.CheckBox1, "CheckBox1", {319, 21, 18, 20}, w.GroupBox2},
        {w.StaticText3, "StaticText3", {275, 20, 43, 20}, w.GroupBox2},
        {w.CheckBox2, "CheckBox2", {404, 21, 18, 20}, w.GroupBox2},
        {w.StaticText4, "StaticText4", {350, 20, 53, 20}, w.GroupBox2},
        {w.GroupBox3, "GroupBox3", {12, 54, 576, 36}, w.centralWidget()},
        {w.verefi, "verefi", {504, 61, 76, 22}, w.GroupBox3},
        {w.mountefi, "mountefi", {434, 61, 64, 22}, w.GroupBox3},
        {w.StaticText1, "StaticText1", {22, 61, 109, 20}, w.GroupBox3},
        {w.efimenu, "efimenu", {138, 61, 123, 20}, w.GroupBox3},
        {w.efiinfo, "efiinfo", {12, 148, 573, 284}, w.centralWidget()},
        {w.efiinfo1, "efiinfo1", {12, 98, 573, 46}, w.centralWidget()},
        {w.BevelButton6, "BevelButton6", {665, 138, 107, 22}, w.centralWidget()},
        {w.thecommand, "thecommand", {520, 489, 144, 22}, w.centralWidget()},
        {w.StaticText5, "StaticText5", {319, 490, 196, 20}, w.centralWidget()},
        {w.StaticText6, "StaticText6", {357, 534, 148, 20}, w.centralWidget()},
        {w.uname, "uname", {520, 533, 144, 22}, w.centralWidget()},
    };
    const QRect client(0, 0, 600, 452);
    for (const Placed &p : placed) {
        SCOPED_TRACE(p.name);
        // A null control ends the test here, before the next lines dereference it.
        ASSERT_NE(p.control, nullptr);
        EXPECT_EQ(p.control->objectName(), QString::fromLatin1(p.name));
        EXPECT_EQ(windowRect(w, p.control), p.rect);
        EXPECT_EQ(p.control->parentWidget(), p.in);
    }
    // The client area is 600 wide and 452 high: BevelButton6 starts at x 665, to its right, and
    // the other four start at y 489 or lower, beneath it. The casts give the braced list one
    // element type, without which the loop would not compile.
    for (QWidget *outside : {static_cast<QWidget *>(w.BevelButton6), static_cast<QWidget *>(w.thecommand),
             static_cast<QWidget *>(w.StaticText5), static_cast<QWidget *>(w.StaticText6),
             static_cast<QWidget *>(w.uname)})
        EXPECT_FALSE(client.intersects(windowRect(w, outside))) << outside->objectName().toStdString();

    EXPECT_EQ(w.StaticText2->text(), QStringLiteral("Install DSDT in:"));
    EXPECT_EQ(w.StaticText1->text(), QStringLiteral("EFI partition"));
    EXPECT_EQ(w.StaticText3->text(), QStringLiteral("/Extra"));
    EXPECT_EQ(w.StaticText4->text(), QStringLiteral("/Darwin"));
    EXPECT_EQ(w.StaticText5->text(), QStringLiteral("The command to authorize"));
    EXPECT_EQ(w.StaticText6->text(), QStringLiteral("Leopard/Snow check:"));
    EXPECT_EQ(w.BevelButton1->text(), QStringLiteral("Install"));
    EXPECT_EQ(w.BevelButton3->text(), QStringLiteral("Refresh"));
    EXPECT_EQ(w.verefi->text(), QStringLiteral("Open"));
    EXPECT_EQ(w.mountefi->text(), QStringLiteral("Mount"));
    EXPECT_EQ(w.BevelButton6->text(), QStringLiteral("Unmount EFI"));
    EXPECT_EQ(w.efiinfo->palette().color(QPalette::Base), QColor(0xFC, 0xFD, 0x95));
    EXPECT_EQ(w.efiinfo1->palette().color(QPalette::Base), QColor(0xFC, 0xFD, 0x95));
    // Buttons take no keyboard focus, so they don't appear in the tab order checked next.
    for (QPushButton *button : {w.BevelButton1, w.BevelButton3, w.verefi, w.mountefi, w.BevelButton6})
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);

    // The focus chain is a ring that also holds labels, buttons and inner widgets, so those
    // without tab focus are skipped. Collection stops at eight stops; if one were lost, the walk
    // would come round to diskmenu again and the comparison would fail. The two fields outside the
    // client area, thecommand and uname, are still part of the order.
    QList<QWidget *> order;
    for (QWidget *at = w.diskmenu; order.size() < 8; at = at->nextInFocusChain())
        if (at->focusPolicy() & Qt::TabFocus)
            order.append(at);
    EXPECT_EQ(order, (QList<QWidget *> {w.diskmenu, w.CheckBox1, w.CheckBox2, w.efimenu, w.efiinfo1, w.efiinfo,
                         w.thecommand, w.uname}));

    // Intervals are in milliseconds. Both timers are set up but idle, and no shell is live, so
    // opening the window leaves no command running.
    EXPECT_EQ(w.tmPoller->interval(), 10);
    EXPECT_EQ(w.Timer1->interval(), 1000);
    EXPECT_FALSE(w.tmPoller->isActive());
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_FALSE(w.authSh->IsLive());

    // An empty volumes folder: both popups hold their one row.
    EXPECT_EQ(w.diskmenu->count(), 1);
    EXPECT_EQ(w.diskmenu->currentText(), QStringLiteral("Select..."));
    EXPECT_EQ(w.efimenu->count(), 1);
    EXPECT_EQ(w.efimenu->currentText(), QStringLiteral("Select..."));
    // Neither box can be ticked in this state, where the popup offers no volume.
    for (QCheckBox *box : {w.CheckBox1, w.CheckBox2}) {
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
    }
    // The user name is the last part of the home path, so /home/u gives "u".
    EXPECT_EQ(w.user, QDir::home().dirName());
}

TEST_F(InstallerFixture, HelpTagsAreTheWindowsOwnTexts)
{
    Installdsdt &w = open();
    // These tips are compared whole, line breaks and unbalanced quotes included, so any change of
    // wording must be made here as well.
    const QList<std::pair<QWidget *, QString>> tags = {
        {w.diskmenu, QStringLiteral("Muestra las particiones/unidades montadas.\nNo selecciones un dmg montado, un "
                                    "cdrom/dvdrom o una partición de windows.\n\nShow the current mounted units.\n"
                                    "Don´t select a dmg, a cdrom or a windows partition to install the DSDT in.")},
        {w.BevelButton3, QStringLiteral("Actualiza las particiones/unidades montadas.\n\nRefresh mounted partitions.")},
        {w.CheckBox1, QStringLiteral("Marca \"/Extra\" si tu cargador de arranque lee esa carpeta y quieres "
                                     "instalar el DSDT dentro de ella.\n\nSelect \"/Extra if your bootloader reads "
                                     "that folder and you want to install your DSDT inside it.")},
        {w.verefi, QStringLiteral("Muestra la partición EFI montada.\n\nShows mounted EFI partition.")},
        {w.efimenu, QStringLiteral("Aquí apareceran los discos que contengan una partición EFI.\n\nHere will "
                                   "appear any disk with a EFI partition.")},
    };
    for (const auto &[control, tag] : tags)
        EXPECT_EQ(control->toolTip(), tag) << control->objectName().toStdString();

    // For the longer tips only the ending or a telling part is checked; trailing line breaks count
    // in the endings.
    EXPECT_TRUE(w.BevelButton1->toolTip().endsWith(QStringLiteral("Don´t select at the same time \"/Extra\" and "
                                                                  "\"/Darwin\" folders.")));
    EXPECT_TRUE(w.mountefi->toolTip().endsWith(QStringLiteral("will not be mounted.\n\n")));
    EXPECT_TRUE(w.StaticText1->toolTip().endsWith(QStringLiteral("on selected disk.\n")));
    EXPECT_TRUE(w.CheckBox2->toolTip().contains(QStringLiteral("BootThink")));
    EXPECT_TRUE(w.CheckBox2->toolTip().contains(QStringLiteral("\"/Darwin")));
    // Controls that must have no tip, so one set on the wrong control is noticed.
    for (QWidget *plain : {static_cast<QWidget *>(w.BevelButton6), static_cast<QWidget *>(w.StaticText2),
             static_cast<QWidget *>(w.GroupBox2), static_cast<QWidget *>(w.efiinfo)})
        EXPECT_TRUE(plain->toolTip().isEmpty()) << plain->objectName().toStdString();
}

// Asking twice gives one window whose lists stay as they were; once closed,
// the next request builds a new one that lists afresh.
TEST_F(InstallerFixture, OneInstallerUntilClosed)
{
    // The registry is shared by the whole process, so it is emptied first and the windows are
    // registered afterwards; a window left by another test would otherwise be handed out as the
    // first one.
    WindowRegistry::clear();
    registerInstallWindows();
    QDir().mkpath(volume(QStringLiteral("First")));
    // The cast gives null if the registry returns nothing or another type of window, which the
    // next check catches before the pointer is used.
    auto *first = qobject_cast<Installdsdt *>(WindowRegistry::shared(QStringLiteral("Installdsdt")));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // Two rows: "Select..." and the folder First, which existed before the window opened.
    EXPECT_EQ(first->diskmenu->count(), 2);

    QDir().mkpath(volume(QStringLiteral("Second")));
    EXPECT_EQ(WindowRegistry::shared(QStringLiteral("Installdsdt")), first);
    EXPECT_EQ(WindowRegistry::openWindows(QStringLiteral("Installdsdt")).size(), 1);
    // Still two rows although Second now exists, so asking again for the open window does not
    // reread the folder.
    EXPECT_EQ(first->diskmenu->count(), 2);

    first->close();
    // No event loop runs here, so the deletion that closing has queued must be delivered by hand
    // before the next request. The pointer first must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *second = qobject_cast<Installdsdt *>(WindowRegistry::shared(QStringLiteral("Installdsdt")));
    ASSERT_NE(second, nullptr);
    // Three rows now, "Select...", First and Second, which shows that the new window read the
    // folder itself.
    EXPECT_EQ(second->diskmenu->count(), 3);
    second->close();
    // The second window is deleted the same way, so it does not outlive this test and its volumes
    // folder.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WindowRegistry::clear();
}
