#include "windows/panel/Floatingleft.h"

#include "app/Menubar1.h"
#include "app/Orvane.h"
#include "app/Translations.h"
#include "app/WindowPlacement.h"
#include "app/WorkingFilesEraser.h"
#include "platform/AuthorizationShell.h"
#include "platform/WorkingFolder.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

Floatingleft::Floatingleft(QWidget *parent)
    : QMainWindow(parent)
{
    Menubar1::instance()->attachTo(this);
    setWindowTitle(QStringLiteral("Orvane"));
    setAcceptDrops(true);
    auto *client = new QWidget(this);
    setCentralWidget(client);

    BevelButton1 = new QPushButton(Translations::kExtractDSDT(), client);
    BevelButton1->setObjectName(QStringLiteral("BevelButton1"));
    BevelButton1->setGeometry(20, 70, 142, 28);
    connect(BevelButton1, &QPushButton::clicked, this, [] {
        if (Orvane *app = App())
            app->extract();
    });

    m_eraser = WorkingFilesEraser::createFor(this, tmPoller, authSh);

    WindowPlacement::fixClientSize(this, 182, 463);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left(), area.top() + (area.height() - frameGeometry().height()) / 2);
    }
}

bool Floatingleft::_EditEraseFiles_Action()
{
    m_eraser->Eraseall();
    return false;
}

void Floatingleft::Event_EnableMenuItems()
{
    if (QAction *erase = EditEraseFiles())
        erase->setEnabled(true);
    if (QAction *all = EditSelectAll())
        all->setEnabled(false);
    if (QAction *install = ToolsDSDTInstall())
        install->setEnabled(QFileInfo::exists(WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.aml"))));
}

void Floatingleft::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void Floatingleft::dropEvent(QDropEvent *event)
{
    Orvane *app = App();
    if (!app)
        return;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            app->Event_OpenDocument(url.toLocalFile());
    event->acceptProposedAction();
}
