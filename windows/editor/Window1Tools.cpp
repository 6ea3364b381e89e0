// The tool panel's handlers: device search, find and replace, go to line, the
// hex converter, colours and snippets. Each hands over to a tool that the
// compare window shares.
#include "windows/editor/Window1.h"

#include "app/FieldContextMenu.h"
#include "editor/control/CodeEditField.h"
#include "windows/editor/AcpiLocate.h"
#include "windows/editor/DigitKeyFilter.h"
#include "windows/editor/EditorColours.h"
#include "windows/editor/FindSteps.h"
#include "windows/editor/HexConverter.h"
#include "windows/editor/PointerHover.h"
#include "windows/editor/SnippetTools.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

void Window1::connectTools()
{
    // Rows chosen by the user, even the one already shown; the program's own
    // changes of row are no choice.
    connect(PopupMenu1, &QComboBox::activated, this, &Window1::PopupMenu1_Change);
    connect(PopupMenu5, &QComboBox::activated, this, &Window1::PopupMenu5_Change);

    connect(BevelButton6, &QPushButton::clicked, this, &Window1::BevelButton6_Action);
    connect(BevelButton5, &QPushButton::clicked, this, &Window1::BevelButton5_Action);
    connect(BevelButton4, &QPushButton::clicked, this, &Window1::BevelButton4_Action);
    connect(BevelButton3, &QPushButton::clicked, this, &Window1::BevelButton3_Action);
    connect(BevelButton11, &QPushButton::clicked, this, &Window1::BevelButton11_Action);
    DigitKeyFilter::install(textLine, [this](const QString &key) { return textLine_KeyDown(key); });
    DigitKeyFilter::install(caracteres, [this](const QString &key) { return caracteres_KeyDown(key); });

    using Construct = bool (Window1::*)(QMenu *, int, int);
    const std::pair<QLineEdit *, Construct> menus[] = {
        {Search, &Window1::Search_ConstructContextualMenu},
        {Replace, &Window1::Replace_ConstructContextualMenu},
        {customcodefield, &Window1::customcodefield_ConstructContextualMenu},
        {textLine, &Window1::textLine_ConstructContextualMenu},
        {caracteres, &Window1::caracteres_ConstructContextualMenu},
        {hex, &Window1::hex_ConstructContextualMenu},
    };
    for (const auto &[field, construct] : menus)
        FieldContextMenu::install(field, [this, construct](QMenu *base, int x, int y) {
            return (this->*construct)(base, x, y);
        });

    connect(BevelButton1, &QPushButton::clicked, this, &Window1::BevelButton1_Action);
    connect(BevelButton12, &QPushButton::clicked, this, &Window1::BevelButton12_Action);
    connect(BevelButton13, &QPushButton::clicked, this, &Window1::BevelButton13_Action);
    connect(BevelButton2, &QPushButton::clicked, this, &Window1::BevelButton2_Action);
    PointerHover::install(BevelButton1, [this] { BevelButton1_MouseEnter(); }, [this] { BevelButton1_MouseExit(); });

    connect(BevelButton10, &QPushButton::clicked, this, &Window1::BevelButton10_Action);
    connect(BevelButton9, &QPushButton::clicked, this, &Window1::BevelButton9_Action);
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

void Window1::BevelButton4_Action()
{
    FindSteps::replace(*code, Search->text(), Replace->text());
}

void Window1::BevelButton3_Action()
{
    FindSteps::goToLine(*code, textLine->text());
}

bool Window1::textLine_KeyDown(const QString &key)
{
    return DigitKeyFilter::refuses(key);
}

bool Window1::caracteres_KeyDown(const QString &key)
{
    return DigitKeyFilter::refuses(key);
}

void Window1::BevelButton11_Action()
{
    hex->setText(HexConverter::Calculate(caracteres->text()));
}

bool Window1::Search_ConstructContextualMenu(QMenu *base, int, int)
{
    return FieldContextMenu::appendEditItems(base);
}

bool Window1::Replace_ConstructContextualMenu(QMenu *base, int, int)
{
    return FieldContextMenu::appendEditItems(base);
}

bool Window1::customcodefield_ConstructContextualMenu(QMenu *base, int, int)
{
    return FieldContextMenu::appendEditItems(base);
}

// The numeric fields show no contextual menu.
bool Window1::textLine_ConstructContextualMenu(QMenu *, int, int)
{
    return false;
}

bool Window1::caracteres_ConstructContextualMenu(QMenu *, int, int)
{
    return false;
}

bool Window1::hex_ConstructContextualMenu(QMenu *, int, int)
{
    return false;
}

void Window1::BevelButton1_Action()
{
    EditorColours::pickBackground(*code, backcol);
}

void Window1::BevelButton12_Action()
{
    EditorColours::pickText(*code, textcol);
}

void Window1::BevelButton13_Action()
{
    EditorColours::loadDefault(*code, backcol, textcol);
}

void Window1::BevelButton2_Action()
{
    EditorColours::setColors(*code, backcol, textcol);
}

void Window1::BevelButton1_MouseEnter()
{
    setCursor(Qt::PointingHandCursor);
}

void Window1::BevelButton1_MouseExit()
{
    setCursor(Qt::ArrowCursor);
}

void Window1::BevelButton10_Action()
{
    SnippetTools::Add(*code, customcodefield, PopupMenu5);
}

void Window1::BevelButton9_Action()
{
    SnippetTools::showFolder();
}

void Window1::PopupMenu5_Change()
{
    if (SnippetTools::isSnippetRow(PopupMenu5->currentText()))
        OpenNewDoc();
}

void Window1::OpenNewDoc()
{
    SnippetTools::OpenNewDoc(PopupMenu5->currentText());
}
