#pragma once

#include "platform/DialogService.h"

// The dialogs as the user sees them: QMessageBox, QFileDialog and QColorDialog.
class WidgetDialogService : public DialogService
{
public:
    void messageBox(const QString &text) override;
    Button messageDialog(const MessageDialogSpec &spec) override;
    QString openFile(const FileDialogSpec &spec) override;
    QString saveFile(const FileDialogSpec &spec) override;
    QColor chooseColor(const QString &prompt, const QColor &initial) override;
};
