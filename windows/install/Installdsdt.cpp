#include "windows/install/Installdsdt.h"

#include "app/Menubar1.h"
#include "app/Translations.h"
#include "app/WindowPlacement.h"

#include <QLabel>

Installdsdt::Installdsdt(QWidget *parent)
    : QMainWindow(parent)
{
    Menubar1::instance()->attachTo(this);
    setWindowTitle(Translations::kInstallDSDT());
    auto *client = new QWidget(this);
    auto *label = new QLabel(Translations::kInstallDSDTon(), client);
    label->setObjectName(QStringLiteral("StaticText1"));
    label->setGeometry(20, 20, 200, 20);
    setCentralWidget(client);
    WindowPlacement::setClientSize(this, 600, 452);
    WindowPlacement::centreOnScreen(this);
}
