#include "PanelFixture.h"

#include "support/Fifo.h"
#include "support/Iasl.h"
#include "support/OutsideFolder.h"
#include "windows/panel/Floatingleft.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

namespace {

const QByteArray kSsdt = "DefinitionBlock (\"\", \"SSDT\", 2, \"LUMRNT\", \"EXTRA\", 0x1)\n"
                         "{\n    Name (BBBB, 0x02)\n}\n";

bool buttonEnabled(QWidget *window, const char *name)
{
    auto *button = window->findChild<QWidget *>(QLatin1String(name));
    EXPECT_NE(button, nullptr) << name;
    return button && button->isEnabled();
}

} // namespace

// Extract DSDT numbers its editors with the panel's own counter: apart from
// Tools > Extract DSDT, and from 1 again in a panel made anew.
TEST_F(PanelTest, ExtractDsdtNumbersEditorsPerPanel)
{
    auto panel = std::make_unique<Floatingleft>();
    panel->alias1->click();
    app.extract();
    panel->alias1->click();

    const QList<QWidget *> editors = windowsOf("Window1");
    ASSERT_EQ(editors.size(), 3);
    EXPECT_EQ(editors.at(0)->windowTitle(), QStringLiteral("Editor 1"));
    EXPECT_EQ(editors.at(1)->windowTitle(), QStringLiteral("Editor 1"));
    EXPECT_EQ(editors.at(2)->windowTitle(), QStringLiteral("Editor 2"));
    for (QWidget *editor : editors) {
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(textOf(editor).contains(QStringLiteral("Name (AAAA, One)")));
    }
    EXPECT_EQ(panel->Wnumber, 2);
    EXPECT_EQ(app.Wnumber, 1);

    panel = std::make_unique<Floatingleft>();
    panel->alias1->click();
    EXPECT_EQ(windowsOf("Window1").last()->windowTitle(), QStringLiteral("Editor 1"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(w(QStringLiteral("DSDTFiles/dsdt.dsl"))));
}

// A machine without a readable DSDT: the error message with its status, the
// output window "Error", and the empty editor kept open.
TEST_F(PanelTest, ExtractDsdtWithoutATableReportsTheFailure)
{
    fixture.removeTables();
    Floatingleft panel;
    panel.alias1->click();
    EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Compile error, check output window for details.  1")});
    ASSERT_EQ(windowsOf("hacksfixes").size(), 1);
    EXPECT_EQ(windowsOf("hacksfixes").at(0)->windowTitle(), QStringLiteral("Error"));
    ASSERT_EQ(windowsOf("Window1").size(), 1);
    EXPECT_EQ(windowsOf("Window1").at(0)->windowTitle(), QStringLiteral("Editor 1"));
    EXPECT_TRUE(textOf(windowsOf("Window1").at(0)).isEmpty());
}

// Extract table disassembles the chosen table of Acpitables in DraggedTEMP
// (names with blanks, ";" or a leading "-" are only names) and opens its
// source; only the DSDT's window may compile and install. A file that is no
// table opens nothing and its copy stays.
TEST_F(PanelTest, ExtractTableOpensTheChosenTablesSource)
{
    const QString tables = w(QStringLiteral("Acpitables"));
    writeFile(tables + QStringLiteral("/DSDT.aml"), fixture.aml);
    const QString ssdt = orvane::test::compileAsl(home.path(), QStringLiteral("ssdt"), kSsdt);
    ASSERT_FALSE(ssdt.isEmpty());
    QFile::copy(ssdt, tables + QStringLiteral("/-a b;touch PWNED.aml"));
    writeFile(tables + QStringLiteral("/junk.aml"), QByteArray("\x01\x02\x03\x04", 4));
    writeFile(tables + QStringLiteral("/x.txt"), "text");

    Floatingleft panel;
    open(panel); // the machine's own DSDT.aml (copied at start-up) is the fixture
    ASSERT_EQ(panel.extractpopup->count(), 4);
    EXPECT_EQ(panel.extractpopup->itemText(1), QStringLiteral("-a b;touch PWNED.aml"));
    EXPECT_EQ(panel.extractpopup->itemText(2), QStringLiteral("DSDT.aml"));
    EXPECT_EQ(panel.extractpopup->itemText(3), QStringLiteral("junk.aml"));

    panel.alias->click();
    EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Select a table first.")});
    EXPECT_TRUE(windowsOf("Window1").isEmpty());

    panel.extractpopup->setCurrentIndex(2);
    panel.alias->click();
    ASSERT_EQ(windowsOf("Window1").size(), 1);
    QWidget *dsdt = windowsOf("Window1").at(0);
    EXPECT_EQ(dsdt->windowTitle(), QStringLiteral("DSDT.dsl table"));
    EXPECT_TRUE(dsdt->isVisible());
    EXPECT_TRUE(textOf(dsdt).contains(QStringLiteral("Name (AAAA, One)")));
    EXPECT_TRUE(buttonEnabled(dsdt, "BevelButton8"));
    EXPECT_TRUE(buttonEnabled(dsdt, "BevelButton7"));

    panel.extractpopup->setCurrentIndex(1);
    panel.alias->click();
    ASSERT_EQ(windowsOf("Window1").size(), 2);
    QWidget *other = windowsOf("Window1").at(1);
    EXPECT_EQ(other->windowTitle(), QStringLiteral("-a b;touch PWNED.dsl table"));
    EXPECT_TRUE(textOf(other).contains(QStringLiteral("BBBB")));
    EXPECT_FALSE(buttonEnabled(other, "BevelButton8"));
    EXPECT_FALSE(buttonEnabled(other, "BevelButton7"));
    EXPECT_TRUE(entries(w(QStringLiteral("DraggedTEMP"))).isEmpty());
    EXPECT_FALSE(home.holdsFileNamed(QStringLiteral("PWNED")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("PWNED")));

    panel.extractpopup->setCurrentIndex(3);
    panel.alias->click();
    EXPECT_EQ(windowsOf("Window1").size(), 2);
    EXPECT_EQ(entries(w(QStringLiteral("DraggedTEMP"))), QStringList {"junk.aml"});
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(entries(tables).size(), 4);
}

// A link planted at the name the disassembly takes in DraggedTEMP is replaced,
// never written through; a FIFO in Acpitables is refused at once by name.
TEST_F(PanelTest, ExtractTableNeverFollowsALinkNorWaitsOnAFifo)
{
    orvane::test::OutsideFolder outside;
    const auto before = outside.content();
    const QString planted = w(QStringLiteral("DraggedTEMP/DSDT.dsl"));
    ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("DSDT.dsl")), planted));
    orvane::test::Fifo fifo(w(QStringLiteral("Acpitables/FIFO.aml")));

    Floatingleft panel;
    open(panel);
    ASSERT_EQ(panel.extractpopup->count(), 3);
    panel.extractpopup->setCurrentIndex(1);
    panel.alias->click();
    ASSERT_EQ(windowsOf("Window1").size(), 1);
    EXPECT_TRUE(textOf(windowsOf("Window1").at(0)).contains(QStringLiteral("Name (AAAA, One)")));
    EXPECT_EQ(outside.content(), before);
    EXPECT_FALSE(QFileInfo::exists(planted) || QFileInfo(planted).isSymLink());

    panel.extractpopup->setCurrentIndex(2);
    panel.alias->click();
    EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Can´t read the file ") + fifo.path()});
    EXPECT_EQ(windowsOf("Window1").size(), 1);
    EXPECT_FALSE(fifo.wasStuck());
}
