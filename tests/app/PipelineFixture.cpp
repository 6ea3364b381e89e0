/*
 * Builds and takes down the application around each pipeline test, and gives the tests their view
 * of its folders and windows. Construction registers the window classes and file types before the
 * application's open event runs. The helpers look windows up in WindowRegistry, which is shared by
 * the whole process, so the destructor has to empty it for the next test.
 */
#include "PipelineFixture.h"

#include "app/EditorWindow.h"
#include "app/FileTypes1.h"
#include "app/WindowRegistry.h"
#include "platform/WorkingFolder.h"
#include "windows/editor/EditorWindows.h"
#include "windows/install/InstallWindows.h"
#include "windows/panel/PanelWindows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QWidget>

namespace {

const char *const kWindowClasses[]
    = {"Window1", "hacksfixes", "Floatingleft", "Installdsdt", "backupdsldialog", "backupamldialog"};

} // namespace

PipelineTest::PipelineTest()
{
    registerPanelWindows();
    registerEditorWindows();
    registerInstallWindows();
    FileTypes1::_Initialize();
    app.Event_Open();
}

// The registry is cleared last because openWindows finds the windows through it. The body runs
// before the members are destroyed, so the windows go while app and dialogs still exist.
PipelineTest::~PipelineTest()
{
    for (const char *className : kWindowClasses)
        qDeleteAll(WindowRegistry::openWindows(QLatin1String(className)));
    WindowRegistry::clear();
    FileTypes1::release();
}

QString PipelineTest::w(const QString &relative) const
{
    return relative.isEmpty() ? WorkingFolder::path() : WorkingFolder::file(relative);
}

QStringList PipelineTest::entries(const QString &folder)
{
    // Hidden entries are listed too, so leftover dot files cannot slip past a check for an empty
    // folder.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QList<QWidget *> PipelineTest::editors() const
{
    return WindowRegistry::openWindows(QStringLiteral("Window1"));
}

QString PipelineTest::textOf(QWidget *editor)
{
    const EditorWindow *window = EditorWindow::of(editor);
    return window ? window->codeText() : QString();
}

QWidget *PipelineTest::outputWindow() const
{
    return WindowRegistry::findShared(QStringLiteral("hacksfixes"));
}

QString PipelineTest::outputText() const
{
    QWidget *output = outputWindow();
    const auto *area = output ? output->findChild<QPlainTextEdit *>(QStringLiteral("hackfix")) : nullptr;
    return area ? area->toPlainText() : QString();
}
