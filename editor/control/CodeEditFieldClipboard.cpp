// Clipboard and the Edit menu: enabling of Cut, Copy, Delete and Paste, their
// handlers, and the contextual menu holding the same items. Each Cut, Delete and
// Paste is one undo step of its own (SelText closes the open group). On X11 a
// selection is also offered as the PRIMARY selection, which a middle click pastes.
#include "editor/control/CodeEditField.h"

#include "editor/control/PrimarySelection.h"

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

// An item set through editMenuItems(), else the menu item of that object name
// in the application's menus. The windows enable their menus at every key
// that may be a shortcut: an item found is kept while it exists and keeps its
// name, instead of walking every widget for it again.
QAction *editItem(const QPointer<QAction> &set, const QString &name, QPointer<QAction> &found)
{
    if (set)
        return set.data();
    if (found && found->objectName() == name)
        return found.data();
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(w)) {
            for (QAction *a : menu->actions()) {
                if (a->objectName() == name) {
                    found = a;
                    return a;
                }
            }
        }
    }
    return nullptr;
}

struct ResolvedItems {
    QAction *cut, *copy, *paste, *clear, *selectAll;
};

ResolvedItems resolvedItems()
{
    const CodeEditField::EditMenuItems &items = CodeEditField::editMenuItems();
    static CodeEditField::EditMenuItems found;
    return {editItem(items.cut, QStringLiteral("EditCut"), found.cut),
        editItem(items.copy, QStringLiteral("EditCopy"), found.copy),
        editItem(items.paste, QStringLiteral("EditPaste"), found.paste),
        editItem(items.clear, QStringLiteral("EditClear"), found.clear),
        editItem(items.selectAll, QStringLiteral("EditSelectAll"), found.selectAll)};
}
} // namespace

void CodeEditField::EnableMenuItems()
{
    const ResolvedItems items = resolvedItems();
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
    const ResolvedItems items = resolvedItems();
    for (QAction *a : {items.cut, items.copy, items.paste, items.clear}) {
        if (a)
            base->addAction(a);
    }
    base->addSeparator();
    if (items.selectAll)
        base->addAction(items.selectAll);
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

void CodeEditField::offerPrimarySelection()
{
    QClipboard *clipboard = QApplication::clipboard();
    if (SelLength() == 0 || !clipboard->supportsSelection())
        return;
    // An offer still ours (the clipboard deletes it once another program
    // takes PRIMARY) follows the selection without a word to the X server.
    if (primarySelection && primarySelection->isLive()) {
        primarySelection->setRange(SelStart(), SelLength());
        return;
    }
    primarySelection = new PrimarySelection(this, SelStart(), SelLength());
    clipboard->setMimeData(primarySelection, QClipboard::Selection);
}

void CodeEditField::freezePrimarySelection()
{
    if (primarySelection && primarySelection->isLive())
        primarySelection->freeze();
}

// Typed in like a paste, as one undo step, with the caret after it.
void CodeEditField::pastePrimarySelection(int x, int y)
{
    QClipboard *clipboard = QApplication::clipboard();
    if (!clipboard->supportsSelection() || x < LineNumOffset())
        return;
    const QString text = clipboard->text(QClipboard::Selection);
    if (!hasFocus)
        setFocus(Qt::MouseFocusReason);
    if (text.isEmpty())
        return;
    setIgnoreRepaint(true);
    changeSelection(CharPosAtXY(x, y), 0, false);
    setSelText(text);
    updateDesiredColumn(-1);
    InvalidateAllLines();
    setIgnoreRepaint(false);
    Redraw(false);
}
