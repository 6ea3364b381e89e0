/*
 * Fills a MessageDialogSpec with the caution icon and the caller's texts and hands it to whichever
 * dialog service is current at the time of the call.
 */
#include "platform/CautionDialog.h"

void CautionDialog::show(const QString &message, const QString &explanation, const QString &button)
{
    MessageDialogSpec spec;
    spec.icon = MessageDialogSpec::Icon::Caution;
    spec.message = message;
    spec.explanation = explanation;
    // Assigning an empty caption would wipe out the spec's default "OK".
    if (!button.isEmpty())
        spec.actionCaption = button;
    DialogService::instance().messageDialog(spec);
}

DialogService::Button CautionDialog::ask(const QString &message, const QString &explanation, const QString &action,
    const QString &cancel, const QString &alternate)
{
    MessageDialogSpec spec;
    spec.icon = MessageDialogSpec::Icon::Caution;
    spec.message = message;
    spec.explanation = explanation;
    spec.actionCaption = action;
    spec.cancelCaption = cancel;
    spec.alternateCaption = alternate;
    return DialogService::instance().messageDialog(spec);
}
