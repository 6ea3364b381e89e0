#pragma once

#include "platform/DesktopServices.h"
#include "platform/DialogService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace orvane::test {

// One dialog the program showed.
struct ShownDialog {
    enum class Kind { MessageBox, MessageDialog, OpenFile, SaveFile, ChooseColor };
    Kind kind;
    QString text; // message box text, or the dialog's main text / title / prompt
    MessageDialogSpec message;
    FileDialogSpec file;
    QColor initialColor; // colour pickers
};

// Answers the program's modal dialogs from scripted queues and records them.
// Installed for its lifetime. Message dialogs without a scripted button answer
// with the action button; file dialogs without a scripted path and colour
// pickers without a scripted colour are cancelled.
class ScriptedDialogs : public DialogService
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void messageBox(const QString &text) override;
    Button messageDialog(const MessageDialogSpec &spec) override;
    QString openFile(const FileDialogSpec &spec) override;
    QString saveFile(const FileDialogSpec &spec) override;
    QColor chooseColor(const QString &prompt, const QColor &initial) override;

    QList<Button> buttons;
    QStringList files;
    QList<QColor> colors;
    QList<ShownDialog> shown;
    // Runs while a dialog is up, as a person would look at the screen then.
    std::function<void(const ShownDialog &)> onShow;

    // The texts of all message boxes and the main texts of all message dialogs, in order.
    QStringList texts() const;

private:
    DialogService::Button record(ShownDialog dialog);
};

// Records what would have been revealed or opened, and opens nothing.
class RecordedDesktop : public DesktopServices
{
public:
    RecordedDesktop();
    ~RecordedDesktop() override;

    bool revealFolder(const QString &path) override;
    bool openUrl(const QUrl &url) override;

    QStringList revealed;
    QList<QUrl> opened;
    bool refuse = false; // answer as a desktop that cannot open anything
};

} // namespace orvane::test
