/*
 * Builds the about box in its constructor, placing each control at fixed coordinates with no
 * layout, and then connects the two buttons. Ok hides the dialog, while the update button hands a
 * web address to DesktopServices and leaves the dialog open.
 */
#include "windows/panel/AboutWindow.h"

#include "app/BundlePictures.h"
#include "app/DisplayText.h"
#include "app/Orvane.h"
#include "app/Translations.h"
#include "app/WindowPlacement.h"
#include "platform/DesktopServices.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

AboutWindow::AboutWindow(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Orvane"));
    // These flags replace the ones a QDialog starts with, which gives the box minimise and
    // maximise buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setMinimumSize(64, 64);

    StaticText2 = new QLabel(DisplayText::fromCarriageReturns(Translations::kabouttext()), this);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setGeometry(20, 69, 260, 116);
    StaticText2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    StaticText2->setWordWrap(true);

    PushButton1 = new QPushButton(QStringLiteral("Ok"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(211, 193, 69, 20);
    PushButton1->setDefault(true);
    PushButton1->setAutoDefault(true);

    Canvas1 = new QLabel(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(60, 6, 180, 51);
    // logo() may return null; the label then stays empty.
    if (const QImage *logo = BundlePictures::logo())
        Canvas1->setPixmap(QPixmap::fromImage(*logo));

    BevelButton1 = new QPushButton(Translations::kCheckforupdates(), this);
    BevelButton1->setObjectName(QStringLiteral("BevelButton1"));
    BevelButton1->setGeometry(20, 193, 139, 22);
    // With no focus and no auto-default, this button cannot take the Enter key from Ok.
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    BevelButton1->setAutoDefault(false);

    connect(PushButton1, &QPushButton::clicked, this, &AboutWindow::PushButton1_Action);
    connect(BevelButton1, &QPushButton::clicked, this, &AboutWindow::BevelButton1_Action);

    // Only a starting size: the user can resize the window, but the controls stay where they were
    // placed.
    resize(301, 227);
    WindowPlacement::centreOnScreen(this);
}

void AboutWindow::PushButton1_Action()
{
    // Hiding a QDialog also ends a running exec() loop, so a modal caller continues.
    setVisible(false);
}

void AboutWindow::BevelButton1_Action()
{
    DesktopServices::showPage(QUrl(Orvane::makerWebPage()));
}
