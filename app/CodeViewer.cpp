/*
 * Reads the file before any window is made, so a failed read leaves nothing to tear down. The text
 * then passes through DisplayText into the widget named "hackfix", and the viewer is shown last,
 * already titled, sized and filled.
 */
#include "app/CodeViewer.h"

#include "app/DisplayText.h"
#include "app/WindowPlacement.h"
#include "app/WindowRegistry.h"
#include "platform/DialogService.h"
#include "platform/DocumentText.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QPlainTextEdit>

QWidget *CodeViewer::open(const QString &path)
{
    // A folder or a missing path ends as nullopt without a read, and so takes the same message as
    // a failed read.
    const std::optional<QString> text = QFileInfo(path).isFile() ? DocumentText::read(path) : std::nullopt;
    if (!text) {
        DialogService::instance().messageBox(QStringLiteral("Can´t read the file ") + path);
        return nullptr;
    }
    QWidget *viewer = WindowRegistry::create(QStringLiteral("hacksfixes"));
    if (!viewer)
        return nullptr;
    viewer->setWindowTitle(QFileInfo(path).fileName() + QLatin1Char(' '));
    if (auto *window = qobject_cast<QMainWindow *>(viewer))
        WindowPlacement::setClientSize(window, 730, 400);
    if (auto *area = viewer->findChild<QPlainTextEdit *>(QStringLiteral("hackfix")))
        area->setPlainText(DisplayText::fromCarriageReturns(*text));
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}
