/*
 * Keeps track of the dialog service in use: the injected one, or a widget service built on the
 * first instance call.
 */
#include "platform/DialogService.h"

#include "platform/WidgetDialogService.h"

namespace {

DialogService *installed = nullptr;

} // namespace

DialogService &DialogService::instance()
{
    static WidgetDialogService widgets;
    return installed ? *installed : widgets;
}

void DialogService::setInstance(DialogService *service)
{
    installed = service;
}

QColor DialogService::chooseColor(const QString &, const QColor &)
{
    return {};
}
