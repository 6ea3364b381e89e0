#include "app/EditorWindow.h"
#include "app/FileTypes1.h"
#include "app/FirmwareTableReader.h"
#include "app/Orvane.h"
#include "app/PrivilegedSteps.h"
#include "app/TableDump.h"
#include "app/WindowRegistry.h"
#include "platform/AuthorizationShell.h"
#include "platform/WorkingFolder.h"
#include "support/Iasl.h"
#include "support/IsolatedHome.h"
#include "support/ListRows.h"
#include "support/NormalUser.h"
#include "support/PkexecStandIn.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"
#include "windows/compare/CompareWindows.h"
#include "windows/editor/EditorWindows.h"
#include "windows/panel/Floatingleft.h"
#include "windows/panel/PanelWindows.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

using orvane::test::NormalUser;
using orvane::test::PkexecStandIn;
using orvane::test::rowsOf;

namespace {

const QByteArray kDsdt = "DefinitionBlock (\"\", \"DSDT\", 2, \"LUMRNT\", \"FIXTURE\", 0x1)\n"
                         "{\n    Name (AAAA, One)\n}\n";
const QByteArray kSsdt = "DefinitionBlock (\"\", \"SSDT\", 2, \"LUMRNT\", \"EXTRA\", 0x1)\n"
                         "{\n    Name (BBBB, 0x02)\n}\n";

constexpr QFile::Permissions kOpen = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                     | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

mode_t modeOf(const QString &path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 01;
}

} // namespace

// A normal user's run on a machine whose tables root alone may read, the
// privileged helper reached through a pkexec stand-in that runs it as root.
// The program's own file work runs with the user's rights (NormalUser).
class NormalUserTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!NormalUser::possible())
            GTEST_SKIP() << "acting as a user who is not root needs root";
        // The tables: folders anyone may list, tables root alone may read.
        QFile::setPermissions(machine.path(), kOpen);
        QDir(machine.path()).mkdir(QStringLiteral("tables"));
        QFile::setPermissions(tables(), kOpen);
        dsdt = orvane::test::readFile(orvane::test::compileAsl(machine.path(), QStringLiteral("dsdt"), kDsdt));
        ssdt = orvane::test::readFile(orvane::test::compileAsl(machine.path(), QStringLiteral("ssdt"), kSsdt));
        ASSERT_FALSE(dsdt.isEmpty());
        ASSERT_FALSE(ssdt.isEmpty());
        placeTable(QStringLiteral("DSDT"), dsdt);
        placeTable(QStringLiteral("SSDT1"), ssdt);
        qputenv("ORVANE_ACPI_TABLES", tables().toLocal8Bit());

        // A copy of the build's bundle that any user may read, wherever the build lies.
        orvane::test::copyReadable(QStringLiteral(ORVANE_RESOURCES_DIR), bundle.path());
        WorkingFolder::setBundleResources(bundle.path());
        NormalUser::own(home.path());
        savedHelper = FirmwareTableReader::instance().shell()->ElevationHelper();
        useStandIn({});

        registerPanelWindows();
        registerEditorWindows();
        registerCompareWindows();
        FileTypes1::_Initialize();
        helper = PrivilegedSteps::helperProgram();
        NormalUser user;
        app.Event_Open();
    }

    void TearDown() override
    {
        for (const char *className : {"Window1", "hacksfixes", "Floatingleft", "Compare"})
            qDeleteAll(WindowRegistry::openWindows(QLatin1String(className)));
        WindowRegistry::clear();
        FileTypes1::release();
        FirmwareTableReader::instance().shell()->SetElevationHelper(savedHelper);
        TableDump::forget();
        WorkingFolder::setBundleResources(QString());
        qunsetenv("ORVANE_ACPI_TABLES");
    }

    QString tables() const { return machine.filePath(QStringLiteral("tables")); }
    QString w(const QString &relative) const { return WorkingFolder::file(relative); }

    void placeTable(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(tables()).filePath(name);
        QFile::remove(path);
        orvane::test::writeFile(path, bytes);
        QFile::setPermissions(path, QFile::ReadOwner);
    }

    void useStandIn(const QList<int> &statuses)
    {
        standIn = std::make_unique<PkexecStandIn>(statuses);
        FirmwareTableReader::instance().shell()->SetElevationHelper(standIn->path());
    }

    QStringList readCall(const QString &name) const { return {helper, QStringLiteral("table"), name, tables()}; }

    static QList<QWidget *> editors() { return WindowRegistry::openWindows(QStringLiteral("Window1")); }
    static QString textOf(QWidget *editor)
    {
        const EditorWindow *window = EditorWindow::of(editor);
        return window ? window->codeText() : QString();
    }
    static bool settled()
    {
        return QTest::qWaitFor([] { return !FirmwareTableReader::instance().isBusy(); }, 20000);
    }

    QTemporaryDir machine;
    QTemporaryDir bundle;
    orvane::test::IsolatedHome home;
    orvane::test::ScriptedDialogs dialogs;
    orvane::test::RecordedDesktop desktop;
    std::unique_ptr<PkexecStandIn> standIn;
    QString savedHelper;
    QString helper;
    QByteArray dsdt;
    QByteArray ssdt;
    Orvane app;
};

// The start-up asks for nothing and copies nothing it cannot read; Extract
// DSDT reads the one table through the helper and shows it in "Editor 1".
TEST_F(NormalUserTables, ExtractDsdtReadsTheTableThroughTheHelper)
{
    EXPECT_TRUE(standIn->calls().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(w(QStringLiteral("Acpitables/DSDT.aml"))));

    NormalUser user;
    Floatingleft panel;
    panel.alias1->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return editors().size() == 1 && textOf(editors().at(0)).contains(QStringLiteral("Name (AAAA, One)")); },
        20000));
    EXPECT_EQ(editors().at(0)->windowTitle(), QStringLiteral("Editor 1"));
    EXPECT_TRUE(editors().at(0)->isVisible());
    EXPECT_EQ(standIn->calls(), QList<QStringList> {readCall(QStringLiteral("DSDT"))});
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(w(QStringLiteral("DSDTFiles/dsdt.dsl"))));
}

// The table list is completed the first time it is opened: the helper lists
// the tables and reads each; the user's program writes them into Acpitables,
// and the list opens with them. Later openings in the run ask nothing, the
// working folder prepared again or not; Extract table
// disassembles a table copied so.
TEST_F(NormalUserTables, TheTableListIsCompletedWhenFirstOpened)
{
    NormalUser user;
    Floatingleft panel;
    panel.show();
    ASSERT_TRUE(QTest::qWaitFor([&panel] { return !panel.user.isEmpty(); }, 5000));
    EXPECT_EQ(rowsOf(panel.extractpopup), QStringList {"Select..."});

    panel.extractpopup->showPopup();
    EXPECT_FALSE(panel.extractpopup->view()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&panel] { return panel.extractpopup->view()->isVisible(); }, 20000));
    EXPECT_EQ(rowsOf(panel.extractpopup), (QStringList {"Select...", "DSDT.aml", "SSDT1.aml"}));
    EXPECT_EQ(standIn->calls(), (QList<QStringList> {{helper, QStringLiteral("tables"), tables()},
                                    readCall(QStringLiteral("DSDT")), readCall(QStringLiteral("SSDT1"))}));
    EXPECT_EQ(orvane::test::readFile(w(QStringLiteral("Acpitables/SSDT1.aml"))), ssdt);
    EXPECT_EQ(QFileInfo(w(QStringLiteral("Acpitables/DSDT.aml"))).ownerId(), NormalUser::kId);
    // Copies of tables the kernel gives root alone stay the user's alone.
    EXPECT_EQ(modeOf(w(QStringLiteral("Acpitables"))), 0700u);
    for (const char *copy : {"Acpitables/DSDT.aml", "Acpitables/SSDT1.aml"})
        EXPECT_EQ(modeOf(w(QLatin1String(copy))), 0600u) << copy;

    panel.extractpopup->hidePopup();
    app.Event_Open(); // as every opened document prepares the working folder again
    panel.extractpopup->showPopup();
    EXPECT_TRUE(panel.extractpopup->view()->isVisible());
    panel.extractpopup->hidePopup();
    EXPECT_EQ(standIn->calls().size(), 3);

    panel.extractpopup->setCurrentIndex(2);
    panel.alias->click();
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors().at(0)->windowTitle(), QStringLiteral("SSDT1.dsl table"));
    EXPECT_TRUE(textOf(editors().at(0)).contains(QStringLiteral("Name (BBBB, 0x02)")));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
}

// Rights refused as the installer meets them: a dismissed password prompt
// (126) says nothing, no agent (127) is said in pkexec's words; a table the
// helper refuses is the extraction's failure, with the helper's reason. The
// editor stays empty, and the list opens with what it had.
TEST_F(NormalUserTables, RefusedRightsAreSilentOnlyWhenThePromptWasDismissed)
{
    const struct {
        const char *what;
        QList<int> statuses;
        bool cutShort; // the machine's DSDT is shorter than its header says
        QStringList said;
    } cases[] = {
        {"prompt dismissed", {126, 126}, false, {}},
        {"no agent", {127, 127}, false,
            {QStringLiteral("Administrator rights could not be obtained."),
                QStringLiteral("Administrator rights could not be obtained.")}},
        {"a table cut short", {}, true, {QStringLiteral("Compile error, check output window for details.  1")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        placeTable(QStringLiteral("DSDT"), c.cutShort ? dsdt.left(dsdt.size() - 4) : dsdt);
        useStandIn(c.statuses);
        dialogs.shown.clear();
        NormalUser user;
        Floatingleft panel;
        panel.show();
        ASSERT_TRUE(QTest::qWaitFor([&panel] { return !panel.user.isEmpty(); }, 5000));
        panel.alias1->click();
        ASSERT_TRUE(settled());
        QTest::qWait(50);
        if (!c.cutShort) {
            panel.extractpopup->showPopup();
            ASSERT_TRUE(QTest::qWaitFor([&panel] { return panel.extractpopup->view()->isVisible(); }, 20000));
            EXPECT_EQ(rowsOf(panel.extractpopup), QStringList {"Select..."});
            panel.extractpopup->hidePopup();
            EXPECT_TRUE(TableDump::isWaiting());
        }

        EXPECT_EQ(dialogs.texts(), c.said);
        if (c.statuses.value(0) == 127) {
            EXPECT_EQ(dialogs.shown.value(0).message.explanation, QStringLiteral("helper output 1"));
        }
        if (c.cutShort) {
            QWidget *output = WindowRegistry::findShared(QStringLiteral("hacksfixes"));
            ASSERT_NE(output, nullptr);
            EXPECT_EQ(output->windowTitle(), QStringLiteral("Error"));
            EXPECT_TRUE(output->findChild<QPlainTextEdit *>(QStringLiteral("hackfix"))
                            ->toPlainText()
                            .contains(QStringLiteral("DSDT")));
        }
        ASSERT_EQ(editors().size(), 1);
        EXPECT_EQ(editors().at(0)->windowTitle(), QStringLiteral("Editor 1"));
        EXPECT_TRUE(textOf(editors().at(0)).isEmpty());
        qDeleteAll(editors());
        qDeleteAll(WindowRegistry::openWindows(QStringLiteral("hacksfixes")));
    }
}

// A root run reads every table itself: the start-up copies them all, and
// nothing ever starts the helper.
TEST_F(NormalUserTables, ARootRunReadsTheTablesItself)
{
    app.Event_Open();
    EXPECT_FALSE(TableDump::isWaiting());
    EXPECT_EQ(orvane::test::readFile(w(QStringLiteral("Acpitables/DSDT.aml"))), dsdt);
    Floatingleft panel;
    panel.alias1->click();
    ASSERT_EQ(editors().size(), 1);
    EXPECT_TRUE(textOf(editors().at(0)).contains(QStringLiteral("Name (AAAA, One)")));
    panel.extractpopup->showPopup();
    EXPECT_TRUE(panel.extractpopup->view()->isVisible());
    panel.extractpopup->hidePopup();
    EXPECT_TRUE(standIn->calls().isEmpty());
}
