/*
 * Sets up Qt and the application's identity, registers the four groups of windows, then starts the
 * application object and runs the event loop, whose result becomes the exit code. A standard
 * exception out of start-up or the loop is logged and makes that code 1. Both ways end in the same
 * teardown.
 */
#include "OrvaneVersion.h"
#include "app/FileTypes1.h"
#include "app/Menubar1.h"
#include "app/Orvane.h"
#include "app/WindowRegistry.h"
#include "windows/compare/CompareWindows.h"
#include "windows/editor/EditorWindows.h"
#include "windows/install/InstallWindows.h"
#include "windows/panel/PanelWindows.h"

#include <QApplication>
#include <QTimer>

#include <exception>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Lumerant"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));

    registerPanelWindows();
    registerEditorWindows();
    registerInstallWindows();
    registerCompareWindows();

    int status = 0;
    std::unique_ptr<Orvane> app;
    try {
        app.reset(Orvane::Start());
        // The open event once the loop runs, then the documents named on the
        // command line, each as a document handed to the application.
        const QStringList documents = QCoreApplication::arguments().mid(1);
        // With app as context object, the queued call is dropped should app be destroyed before it
        // runs.
        QTimer::singleShot(0, app.get(), [&app, documents] {
            app->Event_Open();
            for (const QString &path : documents)
                app->Event_OpenDocument(path);
        });
        status = QApplication::exec();
    } catch (const std::exception &e) {
        qCritical("Orvane stopped: %s", e.what());
        status = 1;
    }

    // Reset by hand: left to the end of main, app would outlive the three things released below.
    app.reset();
    Menubar1::release();
    FileTypes1::release();
    WindowRegistry::clear();
    return status;
}
