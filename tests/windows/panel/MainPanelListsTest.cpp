#include "PanelFixture.h"

#include "app/WindowRegistry.h"
#include "platform/AcpiDeviceFolder.h"
#include "support/ListRows.h"
#include "windows/panel/Floatingleft.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using orvane::test::rowsOf;

// Opening lists the bundle's fixes and hacks (the hacks folder made as
// "Dsdt_hacks" is the one asked for as "Dsdt_Hacks") and the working folder's
// tables; the custom code, the user's and the shipped, waits for Refresh. A
// missing folder lists nothing.
TEST_F(PanelTest, OpenListsFixesHacksAndTablesAndRefreshListsCustomCode)
{
    writeFile(temporaryBundle(QStringLiteral("Dsdt_fixes/Fix.DSL")), "// fix\n");
    writeFile(temporaryBundle(QStringLiteral("Dsdt_fixes/.h.dsl")), "// hidden\n");
    writeFile(temporaryBundle(QStringLiteral("Dsdt_fixes/notes.txt")), "notes\n");
    writeFile(temporaryBundle(QStringLiteral("Dsdt_hacks/HPET.dsl")), "// hpet\n");
    writeFile(temporaryBundle(QStringLiteral("Customcode/Battery.dsl")), "// shipped\n");
    writeFile(QDir(home.dataHome()).filePath(QStringLiteral("Lumerant/Customcode/Lid.dsl")), "// mine\n");
    ASSERT_TRUE(QDir(w(QStringLiteral("Acpitables"))).removeRecursively());

    Floatingleft panel;
    open(panel);
    EXPECT_EQ(rowsOf(panel.PopupMenu3), (QStringList {"Select...", ".h.dsl", "Fix.DSL"}));
    EXPECT_EQ(rowsOf(panel.PopupMenu2), (QStringList {"Select...", "HPET.dsl"}));
    EXPECT_EQ(rowsOf(panel.extractpopup), QStringList {"Select..."});
    EXPECT_EQ(rowsOf(panel.PopupMenu5), QStringList {"Select..."});
    for (QComboBox *list : {panel.PopupMenu3, panel.PopupMenu2, panel.extractpopup})
        EXPECT_EQ(list->currentIndex(), 0);

    panel.BevelButton4->click();
    EXPECT_EQ(rowsOf(panel.PopupMenu5), (QStringList {"Select...", "Battery.dsl", "Lid.dsl"}));
    EXPECT_EQ(panel.PopupMenu5->currentIndex(), 0);
    EXPECT_TRUE(windowsOf("hacksfixes").isEmpty());
}

// A fix opens a yellow viewer titled with its name and a blank, its CR line
// ends shown as lines, and the list goes back to "Select..."; a snippet opens in
// front and stays chosen, so choosing it again is no change.
TEST_F(PanelTest, ChoosingAFileOpensItsViewer)
{
    writeFile(temporaryBundle(QStringLiteral("Dsdt_fixes/Fix.DSL")), "// one\r// two\r\n// three");
    writeFile(temporaryBundle(QStringLiteral("Customcode/Battery.dsl")), "Method (BATT) {}\n");
    Floatingleft panel;
    open(panel);
    panel.BevelButton4->click();

    panel.PopupMenu3->setCurrentIndex(1);
    ASSERT_EQ(windowsOf("hacksfixes").size(), 1);
    QWidget *fix = windowsOf("hacksfixes").at(0);
    EXPECT_EQ(fix->windowTitle(), QStringLiteral("Fix.DSL "));
    EXPECT_EQ(viewerText(fix), QStringLiteral("// one\n// two\n// three"));
    EXPECT_EQ(panel.PopupMenu3->currentIndex(), 0);
    panel.PopupMenu3->setCurrentIndex(1); // the same fix again: a second viewer
    EXPECT_EQ(windowsOf("hacksfixes").size(), 2);

    panel.PopupMenu5->setCurrentIndex(1);
    ASSERT_EQ(windowsOf("hacksfixes").size(), 3);
    QWidget *snippet = windowsOf("hacksfixes").at(2);
    EXPECT_EQ(snippet->windowTitle(), QStringLiteral("Battery.dsl "));
    EXPECT_TRUE(QTest::qWaitForWindowActive(snippet));
    EXPECT_EQ(panel.PopupMenu5->currentText(), QStringLiteral("Battery.dsl"));
    panel.PopupMenu5->setCurrentIndex(1);
    panel.PopupMenu5->setCurrentIndex(0);
    EXPECT_EQ(windowsOf("hacksfixes").size(), 3);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// A file deleted after it was listed: the message and no viewer; the list
// goes back to "Select..." as after any fix.
TEST_F(PanelTest, FileGoneSinceListingGetsTheMessageAndNoViewer)
{
    const QString fix = temporaryBundle(QStringLiteral("Dsdt_fixes/gone.dsl"));
    writeFile(fix, "// soon gone\n");
    Floatingleft panel;
    open(panel);
    QFile::remove(fix);
    panel.PopupMenu3->setCurrentIndex(1);
    EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Can\u00B4t read the file ") + fix});
    EXPECT_TRUE(windowsOf("hacksfixes").isEmpty());
    EXPECT_EQ(panel.PopupMenu3->currentIndex(), 0);
}

// Compare makes the shared compare window once and brings it to the front;
// without a compare window class it does nothing.
TEST_F(PanelTest, CompareShowsTheOneCompareWindow)
{
    Floatingleft panel;
    open(panel);
    panel.BevelButton1->click();
    ASSERT_EQ(windowsOf("Compare").size(), 1);
    QWidget *compare = windowsOf("Compare").at(0);
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    panel.BevelButton1->click();
    EXPECT_EQ(windowsOf("Compare"), QList<QWidget *> {compare});
    EXPECT_TRUE(compare->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(compare));

    delete compare;
    WindowRegistry::clear();
    panel.BevelButton1->click();
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Get shows the ACPI device folder, or says it is missing.
TEST_F(PanelTest, GetRevealsTheAcpiDeviceFolderOrSaysItIsMissing)
{
    QTemporaryDir devices;
    AcpiDeviceFolder::setPath(devices.path());
    Floatingleft panel;
    panel.BevelButton3->click();
    EXPECT_EQ(desktop.revealed, QStringList {devices.path()});

    const QString missing = devices.filePath(QStringLiteral("none"));
    AcpiDeviceFolder::setPath(missing);
    panel.BevelButton3->click();
    EXPECT_EQ(desktop.revealed.size(), 1);
    EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Can\u00B4t find ") + missing});
}

// At start-up the panel is shown before the application's Open event copies
// the machine's tables: its own Open waits for that one, then lists them.
TEST_F(PanelTest, TablesCopiedByTheApplicationsOpenAreListed)
{
    ASSERT_TRUE(QDir(w(QStringLiteral("Acpitables"))).removeRecursively());
    Orvane starting; // the application of a new run, not yet opened
    Floatingleft panel;
    panel.show();
    EXPECT_TRUE(panel.user.isEmpty());
    EXPECT_EQ(rowsOf(panel.extractpopup), QStringList {"Select..."});
    starting.Event_Open();
    EXPECT_FALSE(panel.user.isEmpty());
    EXPECT_EQ(rowsOf(panel.extractpopup), (QStringList {"Select...", "DSDT.aml"}));
}
