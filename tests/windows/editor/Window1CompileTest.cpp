#include "app/FileTypes1.h"
#include "app/Orvane.h"
#include "app/WindowRegistry.h"
#include "editor/control/CodeEditField.h"
#include "platform/RunProgressWindow.h"
#include "platform/WorkingFolder.h"
#include "support/Iasl.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"
#include "windows/editor/Window1.h"
#include "windows/install/InstallWindows.h"
#include "windows/panel/PanelWindows.h"
#include "windows/panel/hacksfixes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using Button = DialogService::Button;
using orvane::test::readFile;

namespace {

const QString kSource = QString::fromUtf8("DefinitionBlock (\"\", \"DSDT\", 2, \"ORVANE\", \"TEST\", 0x00000001)\n"
                                          "{\n"
                                          "    Name (AAAA, One) // caf\xc3\xa9\n"
                                          "}\n");

// An application with the real output window and installer, a working folder
// holding the bundle's iasl, and one editor window holding `kSource`.
class Window1Compile : public ::testing::Test
{
protected:
    Window1Compile()
    {
        registerPanelWindows();
        registerInstallWindows();
        FileTypes1::_Initialize();
        QDir().mkpath(WorkingFolder::path());
        QFile::copy(WorkingFolder::resource(QStringLiteral("iasl")), WorkingFolder::file(QStringLiteral("iasl")));
        window.code->setText(kSource);
    }
    ~Window1Compile() override
    {
        for (const char *name : {"hacksfixes", "Installdsdt"})
            qDeleteAll(WindowRegistry::openWindows(QLatin1String(name)));
        WindowRegistry::clear();
        FileTypes1::release();
    }

    QString dsl() const { return WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.dsl")); }
    QString aml() const { return WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.aml")); }
    void placeDsl() const
    {
        QDir().mkpath(WorkingFolder::file(QStringLiteral("DSDTFiles")));
        QFile file(dsl());
        file.open(QIODevice::WriteOnly);
        file.write("old");
    }
    QString outputTitle() const
    {
        QWidget *output = WindowRegistry::findShared(QStringLiteral("hacksfixes"));
        return output ? output->windowTitle() : QString();
    }

    orvane::test::IsolatedHome home;
    orvane::test::ScriptedDialogs dialogs;
    orvane::test::RecordedDesktop desktop;
    Orvane app;
    Window1 window;
};

} // namespace

// Success: the file holds the Mac Roman text, iasl made the table, the output
// window says so, and DSDTFiles is revealed once when the timer fires.
TEST_F(Window1Compile, SuccessWritesCompilesAndRevealsLater)
{
    placeDsl();
    window.Event_EnableMenuItems();
    ASSERT_FALSE(window.BevelButton7->isEnabled());
    window.BevelButton8->click();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(readFile(dsl()), kSource.toLatin1().replace("\xe9", "\x8e"));
    EXPECT_TRUE(QFile::exists(aml()));
    EXPECT_EQ(outputTitle(), QStringLiteral("Success!"));
    ASSERT_TRUE(window.timerwindow->isActive());
    EXPECT_TRUE(desktop.revealed.isEmpty());
    window.timerwindow_Action();
    EXPECT_FALSE(window.timerwindow->isActive());
    EXPECT_EQ(desktop.revealed, QStringList {WorkingFolder::file(QStringLiteral("DSDTFiles"))});
    EXPECT_TRUE(window.BevelButton7->isEnabled());
}

// A broken source: the status in a message box, then the output window
// titled "Error"; nothing is revealed.
TEST_F(Window1Compile, BrokenSourceReportsTheStatus)
{
    placeDsl();
    window.code->setText(kSource.left(kSource.lastIndexOf(QLatin1Char('}'))));
    window.compile();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Compile error, check output window for details.  ")));
    EXPECT_NE(dialogs.texts()[0].back(), QLatin1Char(' '));
    EXPECT_EQ(outputTitle(), QStringLiteral("Error"));
    EXPECT_FALSE(window.timerwindow->isActive());
}

// Without DSDTFiles/dsdt.dsl each way asks with its own texts; Cancel writes
// nothing, a save elsewhere asks again (with the button's texts), a save in
// place compiles once.
TEST_F(Window1Compile, MissingSourceAsksToSaveItFirst)
{
    struct Way {
        std::function<bool(Window1 &)> run;
        QString message;
        QString explanation;
    };
    const Way button {[](Window1 &w) {
                          w.compile();
                          return true;
                      },
        QStringLiteral("You must save the file."),
        QStringLiteral("You have to save the dsdt.dsl file under the suggested path "
                       "(~/.local/share/Lumerant/DSDT/DSDTFiles) to avoid compile errors .")};
    const Way menu {[](Window1 &w) { return w._ToolsDSDTCompile_Action(); }, QStringLiteral("You must save the file."),
        QStringLiteral("You have to save the dsdt.dsl file under the suggested path to avoid compile "
                       "errors (~/.local/share/Lumerant/DSDT/DSDTFiles)")};
    for (const Way &way : {button, menu}) {
        dialogs.shown.clear();
        dialogs.buttons = {Button::Cancel};
        EXPECT_TRUE(way.run(window));
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].message.message, way.message);
        EXPECT_EQ(dialogs.shown[0].message.explanation, way.explanation);
        EXPECT_EQ(dialogs.shown[0].message.actionCaption, QStringLiteral("Save"));
        EXPECT_FALSE(QFile::exists(dsl()));
    }

    const QString elsewhere = QDir(home.path()).filePath(QStringLiteral("mine.dsl"));
    dialogs.shown.clear();
    dialogs.buttons = {Button::Action, Button::Action, Button::Cancel};
    dialogs.files = {elsewhere};
    window._ToolsDSDTCompile_Action();
    ASSERT_EQ(dialogs.shown.size(), 3);
    EXPECT_EQ(dialogs.shown[1].file.title, QStringLiteral("Save dsdt"));
    EXPECT_EQ(dialogs.shown[1].file.prompt, QStringLiteral("Save the dsdt file to be compiled"));
    EXPECT_EQ(dialogs.shown[1].file.folder, WorkingFolder::file(QStringLiteral("DSDTFiles")));
    EXPECT_EQ(dialogs.shown[2].message.explanation, button.explanation);
    EXPECT_TRUE(QFile::exists(elsewhere));
    EXPECT_FALSE(QFile::exists(aml()));

    dialogs.shown.clear();
    dialogs.buttons = {Button::Action};
    dialogs.files = {dsl()};
    window.compile();
    EXPECT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(QFile::exists(aml()));
    EXPECT_EQ(outputTitle(), QStringLiteral("Success!"));
}

TEST_F(Window1Compile, EmptyEditorHasNothingToCompile)
{
    window.code->setText(QString());
    window.compile();
    EXPECT_TRUE(window._ToolsDSDTCompile_Action());
    EXPECT_EQ(dialogs.texts(), (QStringList {"Nothing to compile!", "Nothing to compile!"}));
    EXPECT_EQ(outputTitle(), QString());
}

// Install shows the installer once there is a table, else says why not.
TEST_F(Window1Compile, InstallNeedsACompiledTable)
{
    window.BevelButton7->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].message.message, QStringLiteral("Can´t find a dsdt.aml file to install."));
    EXPECT_EQ(WindowRegistry::findShared(QStringLiteral("Installdsdt")), nullptr);

    placeDsl();
    window.compile();
    window.install();
    QWidget *installer = WindowRegistry::findShared(QStringLiteral("Installdsdt"));
    ASSERT_TRUE(installer);
    EXPECT_TRUE(installer->isVisible());
}

// A compile that fails after one that compiled takes the earlier table away:
// Install is disabled at once and at the next menu update, and nothing stale
// could be installed. The success named the table where it lies.
TEST_F(Window1Compile, AFailedCompileAfterAGoodOneLeavesNoTableToInstall)
{
    placeDsl();
    window.compile();
    ASSERT_TRUE(QFile::exists(aml()));
    EXPECT_TRUE(window.BevelButton7->isEnabled());
    QWidget *output = WindowRegistry::findShared(QStringLiteral("hacksfixes"));
    ASSERT_TRUE(output);
    const QString report = output->findChild<QPlainTextEdit *>(QStringLiteral("hackfix"))->toPlainText();
    EXPECT_TRUE(report.contains(QStringLiteral("AML Output:    ") + aml())) << report.toStdString();

    window.code->setText(kSource.left(kSource.lastIndexOf(QLatin1Char(')'))) + QStringLiteral("\n}\n"));
    window.compile();
    EXPECT_EQ(outputTitle(), QStringLiteral("Error"));
    EXPECT_FALSE(QFile::exists(aml()));
    EXPECT_FALSE(window.BevelButton7->isEnabled());
    window.Event_EnableMenuItems();
    EXPECT_FALSE(window.BevelButton7->isEnabled());
}

// A dsdt.dsl that cannot be written (a folder in its place) after a good
// compile: "Can´t write …" in a message and in the output window, which no
// longer shows the good compile's "Success!"; nothing compiled, and the
// earlier table is gone, so Install is disabled.
TEST_F(Window1Compile, AnUnwritableSourceLeavesNoTableToInstall)
{
    placeDsl();
    window.compile();
    ASSERT_TRUE(QFile::exists(aml()));
    ASSERT_TRUE(window.BevelButton7->isEnabled());
    QFile::remove(dsl());
    QDir().mkpath(dsl());
    window.timerwindow->stop();

    dialogs.shown.clear();
    window.code->setText(kSource + QStringLiteral("// edited\n"));
    window.compile();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Can´t write ") + dsl() + QStringLiteral(": ")))
        << dialogs.texts()[0].toStdString();
    EXPECT_EQ(outputTitle(), QStringLiteral("Error"));
    QWidget *output = WindowRegistry::findShared(QStringLiteral("hacksfixes"));
    ASSERT_TRUE(output);
    EXPECT_EQ(output->findChild<QPlainTextEdit *>(QStringLiteral("hackfix"))->toPlainText(), dialogs.texts()[0]);
    EXPECT_FALSE(QFile::exists(aml()));
    EXPECT_FALSE(window.BevelButton7->isEnabled());
    EXPECT_FALSE(window.timerwindow->isActive());
}

// Stopped from the progress window, a compile ends as a failed one: the
// message with the status, "iasl was stopped." in the output, no table.
TEST_F(Window1Compile, AStoppedCompileIsReportedAsStopped)
{
    placeDsl();
    window.compile();
    ASSERT_TRUE(QFile::exists(aml()));
    const orvane::test::StandInIasl iasl("#!/bin/sh\necho compiling\nexec sleep 60\n");

    QString shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *progress = qobject_cast<RunProgressWindow *>(widget);
                progress && progress->isVisible() && progress->stopButton()->isEnabled()) {
                shown = progress->windowTitle();
                progress->stopButton()->click();
            }
    });
    watch.start(50);
    dialogs.shown.clear();
    window.compile();
    watch.stop();

    EXPECT_EQ(shown, QStringLiteral("iasl dsdt.dsl"));
    EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Compile error, check output window for details.  143")});
    EXPECT_EQ(outputTitle(), QStringLiteral("Error"));
    QWidget *output = WindowRegistry::findShared(QStringLiteral("hacksfixes"));
    EXPECT_EQ(output->findChild<QPlainTextEdit *>(QStringLiteral("hackfix"))->toPlainText(),
        QStringLiteral("compiling\niasl was stopped.\n"));
    EXPECT_FALSE(QFile::exists(aml()));
    EXPECT_FALSE(window.BevelButton7->isEnabled());
}
