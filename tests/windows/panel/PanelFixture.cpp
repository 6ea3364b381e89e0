/*
 * Sets up and tears down the panel tests' process-wide state, and gives them short ways to read
 * folders, editors and viewers. The window classes and file types are registered before the
 * application's Open event runs, and teardown deletes the windows before emptying the registry
 * through which they are found.
 */
#include "PanelFixture.h"

#include "app/EditorWindow.h"
#include "app/FileTypes1.h"
#include "app/WindowRegistry.h"
#include "platform/AcpiDeviceFolder.h"
#include "platform/WorkingFolder.h"
#include "windows/compare/CompareWindows.h"
#include "windows/editor/EditorWindows.h"
#include "windows/panel/Floatingleft.h"
#include "windows/panel/PanelWindows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Teardown deletes windows of these classes only, so a class that tests open through the registry
// belongs here too.
const char *const kWindowClasses[] = {"Window1", "hacksfixes", "Floatingleft", "Compare"};

} // namespace

PanelTest::PanelTest()
{
    registerPanelWindows();
    registerEditorWindows();
    registerCompareWindows();
    FileTypes1::_Initialize();
    app.Event_Open();
}

PanelTest::~PanelTest()
{
    for (const char *className : kWindowClasses)
        qDeleteAll(WindowRegistry::openWindows(QLatin1String(className)));
    WindowRegistry::clear();
    FileTypes1::release();
    // These settings outlive the fixture, while the folder behind `bundle` is removed right after
    // this body.
    WorkingFolder::setBundleResources(QString());
    AcpiDeviceFolder::setPath(QString());
}

QString PanelTest::w(const QString &relative) const
{
    return WorkingFolder::file(relative);
}

QStringList PanelTest::entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Repeated calls share one folder, and the returned path need not exist yet.
QString PanelTest::temporaryBundle(const QString &relative)
{
    WorkingFolder::setBundleResources(bundle.path());
    return relative.isEmpty() ? bundle.path() : bundle.filePath(relative);
}

void PanelTest::open(Floatingleft &panel)
{
    panel.show();
    // A timeout ends only this helper; the calling test runs on.
    ASSERT_TRUE(QTest::qWaitFor([&panel] { return !panel.user.isEmpty(); }, 5000));
}

QList<QWidget *> PanelTest::windowsOf(const char *className)
{
    return WindowRegistry::openWindows(QLatin1String(className));
}

QString PanelTest::textOf(QWidget *editor)
{
    const EditorWindow *window = EditorWindow::of(editor);
    return window ? window->codeText() : QString();
}

// Empty text can also mean that there is no such text area.
QString PanelTest::viewerText(QWidget *viewer)
{
    auto *area = viewer->findChild<QPlainTextEdit *>(QStringLiteral("hackfix"));
    return area ? area->toPlainText() : QString();
}
