// The search handlers: device search, find, go to line. Each hands over to a
// tool that the compare window shares; the tool panel binds its own.
#include "windows/editor/Window1.h"

#include "app/FieldContextMenu.h"
#include "editor/control/CodeEditField.h"
#include "windows/editor/AcpiLocate.h"
#include "windows/editor/DigitKeyFilter.h"
#include "windows/editor/FindSteps.h"
#include "windows/editor/ToolPanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

void Window1::connectTools()
{
    // Rows chosen by the user, even the one already shown; the program's own
    // changes of row are no choice.
    connect(PopupMenu1, &QComboBox::activated, this, &Window1::PopupMenu1_Change);

    connect(BevelButton6, &QPushButton::clicked, this, &Window1::BevelButton6_Action);
    connect(BevelButton5, &QPushButton::clicked, this, &Window1::BevelButton5_Action);
    connect(BevelButton3, &QPushButton::clicked, this, &Window1::BevelButton3_Action);
    DigitKeyFilter::install(textLine, [this](const QString &key) { return textLine_KeyDown(key); });
    FieldContextMenu::install(
        Search, [this](QMenu *base, int x, int y) { return Search_ConstructContextualMenu(base, x, y); });
    FieldContextMenu::install(
        textLine, [this](QMenu *base, int x, int y) { return textLine_ConstructContextualMenu(base, x, y); });
    panel->bind(code, Search);
}

void Window1::PopupMenu1_Change()
{
    if (AcpiLocate::locate(*code, PopupMenu1->currentText()) == AcpiLocate::Result::Located)
        PopupMenu1->setCurrentIndex(0);
}

int Window1::FindWholeWord(const QString &text, const QString &word)
{
    return AcpiLocate::FindWholeWord(text, word);
}

void Window1::BevelButton6_Action()
{
    FindSteps::search(*code, Search->text());
}

void Window1::BevelButton5_Action()
{
    FindSteps::next(*code, Search->text());
}

void Window1::BevelButton3_Action()
{
    FindSteps::goToLine(*code, textLine->text());
}

bool Window1::textLine_KeyDown(const QString &key)
{
    return DigitKeyFilter::refuses(key);
}

bool Window1::Search_ConstructContextualMenu(QMenu *base, int, int)
{
    return FieldContextMenu::appendEditItems(base);
}

// The line field shows no contextual menu.
bool Window1::textLine_ConstructContextualMenu(QMenu *, int, int)
{
    return false;
}
