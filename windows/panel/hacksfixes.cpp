#include "windows/panel/hacksfixes.h"

#include "app/FieldContextMenu.h"
#include "app/Menubar1.h"
#include "app/WindowPlacement.h"

#include <QAction>
#include <QFontDatabase>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

hacksfixes::hacksfixes(QWidget *parent) : QMainWindow(parent)
{
    Menubar1::instance()->attachTo(this);
    setWindowTitle(QStringLiteral("Code"));
    setMinimumSize(64, 64);

    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    // Anchored to all four edges: margins 20 left, 14 top, 20 right, 20 bottom.
    layout->setContentsMargins(20, 14, 20, 20);
    hackfix = new QPlainTextEdit(client);
    hackfix->setObjectName(QStringLiteral("hackfix"));
    hackfix->setTabChangesFocus(true);
    // Compiler output points at columns with "^" markers under its source
    // lines, and code keeps its indentation: lines stay whole, in a fixed-width
    // font, and a horizontal scroll bar reaches their ends.
    hackfix->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    hackfix->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    hackfix->setLineWrapMode(QPlainTextEdit::NoWrap);
    hackfix->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QPalette colours = hackfix->palette();
    colours.setColor(QPalette::Base, QColor(0xFC, 0xFD, 0x95));
    colours.setColor(QPalette::Text, Qt::black);
    hackfix->setPalette(colours);
    FieldContextMenu::install(
        hackfix, [this](QMenu *menu, int x, int y) { return hackfix_ConstructContextualMenu(menu, x, y); });
    layout->addWidget(hackfix);
    setCentralWidget(client);

    WindowPlacement::setClientSize(this, 730, 400);
    WindowPlacement::centreOnScreen(this);
    WindowPlacement::cascade(this);
}

QAction *hacksfixes::menuItem(const QString &name) const
{
    return Menubar1::instance()->item(name);
}

bool hacksfixes::hackfix_ConstructContextualMenu(QMenu *menu, int, int)
{
    return FieldContextMenu::appendEditItems(menu);
}
