/*
 * Gives a field a context menu built afresh at each request by the callback passed to install;
 * appendEditItems can fill it with the menu bar's own edit actions.
 */
#include "app/FieldContextMenu.h"

#include "app/Menubar1.h"

#include <QMenu>
#include <QWidget>

void FieldContextMenu::install(QWidget *field, Construct construct)
{
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    // With the field as context, the connection ends with it.
    QObject::connect(field, &QWidget::customContextMenuRequested, field,
        [field, construct = std::move(construct)](const QPoint &pos) {
            field->setFocus(Qt::PopupFocusReason);
            QMenu menu(field);
            if (construct(&menu, pos.x(), pos.y()) && !menu.isEmpty())
                menu.exec(field->mapToGlobal(pos));
        });
}

bool FieldContextMenu::appendEditItems(QMenu *base)
{
    Menubar1::instance()->updateMenus();
    // addAction takes no ownership, so these shared actions outlive the temporary menu; a name
    // without an item is skipped.
    for (const char *name : {"EditCopy", "EditPaste", "EditCut", "EditSelectAll"})
        if (QAction *item = Menubar1::instance()->item(QLatin1String(name)))
            base->addAction(item);
    return true;
}
