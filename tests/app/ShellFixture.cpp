/*
 * Registers the window classes before the application starts, and takes things down in the
 * opposite order: open windows, the application, then the registry.
 */
#include "ShellFixture.h"

#include "app/FileTypes1.h"
#include "app/Orvane.h"
#include "app/WindowRegistry.h"
#include "platform/WorkingFolder.h"
#include "windows/editor/EditorWindows.h"
#include "windows/install/InstallWindows.h"
#include "windows/panel/PanelWindows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

ShellFixture::ShellFixture()
{
    registerPanelWindows();
    registerEditorWindows();
    registerInstallWindows();
    app.reset(Orvane::Start());
}

ShellFixture::~ShellFixture()
{
    // Deleting one window may destroy others in this list; the guarded pointers then turn null, so
    // none is deleted twice.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows.append(w);
    // The class lookup needs a filled registry, so this runs before the clear below.
    for (const QPointer<QWidget> &w : windows)
        if (w && !WindowRegistry::classOf(w).isEmpty())
            delete w.data();
    app.reset();
    WindowRegistry::clear();
    FileTypes1::release();
}

void ShellFixture::writeWorking(const QString &relative, const QByteArray &content)
{
    const QString path = QDir(home.dataHome()).filePath(QStringLiteral("Lumerant/DSDT/") + relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}
