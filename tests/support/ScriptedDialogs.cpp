/*
 * Puts test doubles in place of the program's dialog and desktop services for as long as they
 * live. A dialog is logged through record() and then answered from a queue the test filled;
 * desktop requests are logged and answered by one flag. Destruction sets the instance to null and
 * brings back no earlier one, so keep one of each alive at a time.
 */
#include "support/ScriptedDialogs.h"

namespace orvane::test {

ScriptedDialogs::ScriptedDialogs()
{
    DialogService::setInstance(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    DialogService::setInstance(nullptr);
}

// Message boxes, file dialogs and colour pickers also take an entry from buttons here. With only
// Cancel queued, a message box followed by a message dialog leaves the dialog with Action.
DialogService::Button ScriptedDialogs::record(ShownDialog dialog)
{
    shown.append(dialog);
    // The dialog is already in shown and its answer not yet taken, so onShow can still queue the
    // reply.
    if (onShow)
        onShow(dialog);
    return buttons.isEmpty() ? Button::Action : buttons.takeFirst();
}

void ScriptedDialogs::messageBox(const QString &text)
{
    record({ShownDialog::Kind::MessageBox, text, {}, {}, {}});
}

DialogService::Button ScriptedDialogs::messageDialog(const MessageDialogSpec &spec)
{
    return record({ShownDialog::Kind::MessageDialog, spec.message, spec, {}, {}});
}

QString ScriptedDialogs::openFile(const FileDialogSpec &spec)
{
    record({ShownDialog::Kind::OpenFile, spec.title, {}, spec, {}});
    return files.isEmpty() ? QString() : files.takeFirst();
}

QString ScriptedDialogs::saveFile(const FileDialogSpec &spec)
{
    record({ShownDialog::Kind::SaveFile, spec.title, {}, spec, {}});
    return files.isEmpty() ? QString() : files.takeFirst();
}

QColor ScriptedDialogs::chooseColor(const QString &prompt, const QColor &initial)
{
    record({ShownDialog::Kind::ChooseColor, prompt, {}, {}, initial});
    return colors.isEmpty() ? QColor() : colors.takeFirst();
}

QStringList ScriptedDialogs::texts() const
{
    QStringList list;
    for (const ShownDialog &dialog : shown) {
        if (dialog.kind == ShownDialog::Kind::MessageBox || dialog.kind == ShownDialog::Kind::MessageDialog)
            list.append(dialog.text);
    }
    return list;
}

RecordedDesktop::RecordedDesktop()
{
    DesktopServices::setInstance(this);
}

RecordedDesktop::~RecordedDesktop()
{
    DesktopServices::setInstance(nullptr);
}

bool RecordedDesktop::revealFolder(const QString &path)
{
    revealed.append(path);
    return !refuse;
}

bool RecordedDesktop::openUrl(const QUrl &url)
{
    opened.append(url);
    return !refuse;
}

} // namespace orvane::test
