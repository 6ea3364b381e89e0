/*
 * Turns file-open events and drops of local files into Event_OpenDocument calls. The object works
 * only once installed as an event filter, which its constructor does not do. Windows accept drops
 * from construction or from their next Show event; a drag is then judged by localFiles, and a drop
 * is queued for the event loop.
 */
#include "app/DocumentDropFilter.h"

#include "app/Orvane.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileOpenEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// All or nothing: one URL that is not a local file empties the list, so a mixed drag is refused
// whole.
QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        files.append(url.toLocalFile());
    }
    return files;
}

} // namespace

DocumentDropFilter::DocumentDropFilter(Orvane *app) : QObject(app), m_app(app)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        window->setAcceptDrops(true);
}

bool DocumentDropFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Tested before the widget check, because Qt sends FileOpen to the application object, which
    // is no widget.
    if (event->type() == QEvent::FileOpen) {
        m_app->Event_OpenDocument(static_cast<QFileOpenEvent *>(event)->file());
        return true;
    }
    auto *window = qobject_cast<QWidget *>(watched);
    if (!window || !window->isWindow())
        return false;
    switch (event->type()) {
    case QEvent::Show:
        window->setAcceptDrops(true);
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (localFiles(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList files = localFiles(drop->mimeData());
        if (files.isEmpty())
            return false;
        drop->acceptProposedAction();
        // Opened once the drop is over, so the dragging program is not kept waiting.
        Orvane *app = m_app;
        // The list is captured by value because the drop event is gone by then; with app as
        // context, Qt drops the call if app is destroyed first.
        QMetaObject::invokeMethod(
            app,
            [app, files] {
                for (const QString &file : files)
                    app->Event_OpenDocument(file);
            },
            Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}
