/*
 * Builds the help window in one constructor: the shared menu bar, a backdrop, the logo and a
 * wrapped text area placed by fixed coordinates, which suits a client area that cannot be resized.
 */
#include "windows/panel/Helpeditor.h"

#include "app/BundlePictures.h"
#include "app/DisplayText.h"
#include "app/Menubar1.h"
#include "app/Translations.h"
#include "app/WindowPlacement.h"

#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>

Helpeditor::Helpeditor(QWidget *parent) : QMainWindow(parent)
{
    Menubar1::instance()->attachTo(this);
    setWindowTitle(Translations::kHelp());
    auto *client = new QWidget(this);
    WindowPlacement::setBackdrop(client, BundlePictures::helpbackground());
    setCentralWidget(client);

    // The logo stands above the text area, never over it: text scrolled up
    // under a logo could not be read.
    Canvas1 = new QLabel(client);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(3, 11, 180, 55);
    if (const QImage *logo = BundlePictures::logo())
        Canvas1->setPixmap(QPixmap::fromImage(*logo));

    TextArea1 = new QPlainTextEdit(client);
    TextArea1->setObjectName(QStringLiteral("TextArea1"));
    // The logo ends at 11 + 55 = 66, just above this top edge of 70. The area leaves 20 pixels at
    // the left, right and bottom of the 700 by 400 client.
    TextArea1->setGeometry(20, 70, 660, 310);
    TextArea1->setPlainText(DisplayText::fromCarriageReturns(Translations::khelptext()));
    // Tab moves on to the next control instead of being typed into the text.
    TextArea1->setTabChangesFocus(true);
    TextArea1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextArea1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Black on white is set explicitly, so a dark desktop theme does not change it.
    QPalette colours = TextArea1->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    TextArea1->setPalette(colours);

    WindowPlacement::fixClientSize(this, 700, 400);
    WindowPlacement::centreOnScreen(this);
}
