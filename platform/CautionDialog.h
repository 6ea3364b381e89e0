#pragma once

#include "platform/DialogService.h"

#include <QString>

// Every caution the program shows: the caution icon, a message, an explanation
// and its buttons, through the installed dialog service.
class CautionDialog
{
public:
    // One button captioned `button`; an empty caption keeps the dialog's own.
    static void show(const QString &message, const QString &explanation, const QString &button = QString());
    // An action and a cancel button, and a third one when `alternate` is not
    // empty; the button pressed.
    static DialogService::Button ask(const QString &message, const QString &explanation, const QString &action,
        const QString &cancel, const QString &alternate = QString());
};
