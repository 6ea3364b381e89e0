// Clipboard and the Edit menu: enabling of Cut, Copy, Delete and Paste, their
// handlers, and the contextual menu holding the same items. Each Cut, Delete and
// Paste is one undo step of its own (SelText closes the open group).
#include "editor/control/CodeEditField.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>

CodeEditField::EditMenuItems &CodeEditField::editMenuItems()
{
    static EditMenuItems items;
    return items;
}

namespace {
bool clipboardHasText()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}
} // namespace

void CodeEditField::EnableMenuItems()
{
    EditMenuItems &items = editMenuItems();
    const bool hasSelection = SelLength() > 0;
    if (items.copy)
        items.copy->setEnabled(hasSelection);
    if (items.clear)
        items.clear->setEnabled(hasSelection);
    if (items.cut)
        items.cut->setEnabled(hasSelection);
    if (items.paste)
        items.paste->setEnabled(clipboardHasText());
    raise(onEnableMenuItems);
}

bool CodeEditField::ConstructContextualMenu(QMenu *base, int x, int y)
{
    if (raise(onConstructContextualMenu, base, x, y))
        return true;
    if (!base->actions().isEmpty())
        base->addSeparator();
    const EditMenuItems &items = editMenuItems();
    for (QAction *a : {items.cut.data(), items.copy.data(), items.paste.data(), items.clear.data()}) {
        if (a)
            base->addAction(a);
    }
    base->addSeparator();
    if (items.selectAll)
        base->addAction(items.selectAll.data());
    return true;
}

void CodeEditField::contextMenuEvent(QContextMenuEvent *event)
{
    EnableMenuItems();
    QMenu menu(this);
    if (ConstructContextualMenu(&menu, event->pos().x(), event->pos().y()) && !menu.isEmpty())
        menu.exec(event->globalPos());
}

bool CodeEditField::_EditSelectAll_Action()
{
    SelectAll();
    Redraw(false);
    return true;
}

bool CodeEditField::_EditCopy_Action()
{
    Copy();
    return true;
}

bool CodeEditField::_EditClear_Action()
{
    setSelText(QString());
    Redraw(false);
    return true;
}

bool CodeEditField::_EditCut_Action()
{
    QApplication::clipboard()->setText(SelText());
    return _EditClear_Action();
}

bool CodeEditField::_EditPaste_Action()
{
    Paste();
    return true;
}

void CodeEditField::Copy()
{
    if (SelLength() != 0)
        QApplication::clipboard()->setText(SelText());
}

// The pasted text keeps the line ends it came with.
void CodeEditField::Paste()
{
    if (!clipboardHasText())
        return;
    setSelText(QApplication::clipboard()->text());
    InvalidateAllLines();
    Redraw(false);
}
