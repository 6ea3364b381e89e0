/*
 * Builds one caution dialog for both public calls, which differ only in the button caption they
 * pass to showWith.
 */
#include "windows/editor/CautionNotice.h"

#include "app/Translations.h"
#include "platform/DialogService.h"

namespace {

void showWith(const QString &message, const QString &explanation, const QString &button)
{
    MessageDialogSpec spec;
    spec.icon = MessageDialogSpec::Icon::Caution;
    spec.message = message;
    spec.explanation = explanation;
    // An empty caption means none was asked for, and the spec's own actionCaption stays in place.
    if (!button.isEmpty())
        spec.actionCaption = button;
    DialogService::instance().messageDialog(spec);
}

} // namespace

void CautionNotice::show(const QString &message, const QString &explanation)
{
    showWith(message, explanation, Translations::kOk());
}

void CautionNotice::showPlain(const QString &message, const QString &explanation)
{
    showWith(message, explanation, QString());
}
