/*
 * Opens the list if beforeOpening is unset or returns true; openNow skips that question.
 */
#include "windows/panel/TableListPopup.h"

TableListPopup::TableListPopup(QWidget *parent) : QComboBox(parent) { }

void TableListPopup::showPopup()
{
    if (beforeOpening && !beforeOpening())
        return;
    openNow();
}

void TableListPopup::openNow()
{
    QComboBox::showPopup();
}
