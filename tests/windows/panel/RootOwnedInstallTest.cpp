/*
 * Checks that the program leaves its installed resources untouched and puts what the user saves in
 * the user's own data folder. The fixture copies the resources to a temporary install, adds two
 * known snippets and points the program at it. Both tests compare a snapshot of the install's tree
 * taken before the run with one taken after. The second test acts as a normal user, saves through
 * one editor window, then reads the results back through a new one and the panel.
 */
#include "app/FileTypes1.h"
#include "app/Orvane.h"
#include "app/TableDump.h"
#include "app/WindowRegistry.h"
#include "editor/control/CodeEditField.h"
#include "platform/WorkingFolder.h"
#include "support/IsolatedHome.h"
#include "support/ListRows.h"
#include "support/NormalUser.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"
#include "windows/editor/EditorWindows.h"
#include "windows/editor/ToolPanel.h"
#include "windows/editor/Window1.h"
#include "windows/panel/Floatingleft.h"
#include "windows/panel/PanelWindows.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orvane::test::NormalUser;
using orvane::test::readFile;
using orvane::test::rowsOf;
using orvane::test::treeState;
using orvane::test::writeFile;

namespace {

// The program's windows over an install laid out in a folder of its own.
struct RootOwnedInstall : ::testing::Test {
    // Declared first, so it is built before the other members and destroyed last, after the
    // destructor body has deleted the windows.
    orvane::test::IsolatedHome home;
    QTemporaryDir install;
    orvane::test::ScriptedDialogs dialogs;
    orvane::test::RecordedDesktop desktop;

    RootOwnedInstall()
    {
        orvane::test::copyReadable(QStringLiteral(ORVANE_RESOURCES_DIR), install.path());
        // Both snippets have known text: the user will save another Lid.dsl over the first, while
        // Fan.dsl stays as shipped. That covers a name found in both folders and one found only in
        // the install.
        writeFile(QDir(install.path()).filePath(QStringLiteral("Customcode/Lid.dsl")), "// shipped lid");
        writeFile(QDir(install.path()).filePath(QStringLiteral("Customcode/Fan.dsl")), "// shipped fan");
        WorkingFolder::setBundleResources(install.path());
        registerPanelWindows();
        registerEditorWindows();
        FileTypes1::_Initialize();
    }
    ~RootOwnedInstall() override
    {
        for (const char *className : {"Window1", "hacksfixes", "Floatingleft"})
            qDeleteAll(WindowRegistry::openWindows(QLatin1String(className)));
        WindowRegistry::clear();
        FileTypes1::release();
        TableDump::forget();
    }
    QString mine(const QString &relative) const
    {
        return QDir(home.dataHome()).filePath(QStringLiteral("Lumerant/") + relative);
    }
};

} // namespace

// Start-up makes nothing in the bundle's resources, even where it could: no
// folder for snippets where none is shipped.
TEST_F(RootOwnedInstall, StartUpWritesNothingInTheResources)
{
    // With the folder gone before the snapshot, a start-up that made it again would show up as a
    // difference.
    ASSERT_TRUE(QDir(install.filePath(QStringLiteral("Customcode"))).removeRecursively());
    const QString before = treeState(install.path());
    Orvane app;
    app.Event_Open();
    EXPECT_EQ(treeState(install.path()).toStdString(), before.toStdString());
    // Shows that start-up did prepare the working folder, so the unchanged tree doesn't come from
    // a run that did nothing.
    EXPECT_TRUE(QFileInfo(WorkingFolder::file(QStringLiteral("DSDTFiles"))).isDir());
}

// A normal user's run from resources that root owns: the snippet and the
// colours are saved in the user's own folder, and every window that lists or
// reads them sees the user's beside the shipped ones, the user's winning.
TEST_F(RootOwnedInstall, AUserSavesSnippetsAndColours)
{
    if (!NormalUser::possible())
        GTEST_SKIP() << "acting as a user who is not root needs root";
    // Done before `user` exists, while the process still has root's rights.
    NormalUser::own(home.path());
    const QString before = treeState(install.path());
    {
        // Being the first object in this block, it outlasts the application and the windows, whose
        // destructors therefore still run under it.
        NormalUser user;
        Orvane app;
        app.Event_Open();

        Window1 window;
        window.code->setText(QStringLiteral("// my lid"));
        // The name is typed without its extension; the file saved is Lid.dsl.
        window.panel->customcodefield->setText(QStringLiteral("Lid"));
        window.panel->BevelButton10->click();
        EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Code saved!.")});
        // The answer must be in place before the clicks that lead to the colour dialog.
        dialogs.colors = {QColor(0x20, 0x40, 0x60)};
        window.panel->BevelButton1->click();
        window.panel->BevelButton2->click();
        // The list still holds the one message from the snippet, so saving the colour announced
        // nothing.
        EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Code saved!.")});
        // Lid.dsl now exists in both folders but is listed once.
        EXPECT_EQ(rowsOf(window.panel->PopupMenu5), (QStringList {"Select...", "Fan.dsl", "Lid.dsl"}));

        EXPECT_EQ(readFile(mine(QStringLiteral("Customcode/Lid.dsl"))), QByteArray("// my lid"));
        // The colour is stored as decimal text: 0x204060 is written as 2113632.
        EXPECT_EQ(readFile(mine(QStringLiteral("Backcolor"))), QByteArray::number(0x204060));
        EXPECT_EQ(QFileInfo(mine(QStringLiteral("Customcode/Lid.dsl"))).ownerId(), NormalUser::kId);
        // The user's folder of snippets is the user's alone.
        EXPECT_EQ(QFileInfo(mine(QStringLiteral("Customcode"))).permissions() & (QFile::ReadOther | QFile::ReadGroup),
            QFile::Permissions());

        // A second window has to read the colour from what was saved, since only the first one was
        // given it.
        Window1 next;
        EXPECT_EQ(next.code->BackColor(), QColor(0x20, 0x40, 0x60));
        const int lid = next.panel->PopupMenu5->findText(QStringLiteral("Lid.dsl"));
        next.panel->PopupMenu5->setCurrentIndex(lid);
        // `setCurrentIndex` doesn't emit `activated`, which Qt keeps for a choice made by the
        // user, so the test emits it.
        emit next.panel->PopupMenu5->activated(lid);

        Floatingleft panel;
        panel.BevelButton4->click();
        EXPECT_EQ(rowsOf(panel.PopupMenu5), (QStringList {"Select...", "Fan.dsl", "Lid.dsl"}));
        panel.PopupMenu5->setCurrentIndex(panel.PopupMenu5->findText(QStringLiteral("Fan.dsl")));
    }
    const QList<QWidget *> viewers = WindowRegistry::openWindows(QStringLiteral("hacksfixes"));
    // One viewer came from the editor window and one from the panel, in that order. The size is
    // asserted first because the lines below index into the list.
    ASSERT_EQ(viewers.size(), 2);
    EXPECT_EQ(viewers[0]->findChild<QPlainTextEdit *>(QStringLiteral("hackfix"))->toPlainText(), "// my lid");
    EXPECT_EQ(viewers[1]->findChild<QPlainTextEdit *>(QStringLiteral("hackfix"))->toPlainText(), "// shipped fan");
    EXPECT_EQ(treeState(install.path()).toStdString(), before.toStdString());
}
