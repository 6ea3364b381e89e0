#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QWidget;

// A modal message dialog: an icon, a main text, an explanation and up to three buttons.
struct MessageDialogSpec {
    enum class Icon { None, Note, Caution, Stop };

    Icon icon = Icon::None;
    QString message;
    QString explanation;
    QString actionCaption = QStringLiteral("OK"); // the default button
    QString cancelCaption; // empty: no cancel button
    QString alternateCaption; // empty: no third button
    // Set: the dialog is modal to this window only (a sheet); otherwise to the application.
    QWidget *sheetParent = nullptr;
};

// A modal open- or save-file dialog.
struct FileDialogSpec {
    QString title;
    QString prompt;
    QString folder; // initial folder; empty: the platform's choice
    QString suggestedName; // save dialogs only
    QStringList nameFilters; // e.g. "Acpicode/dsl (*.dsl)"; empty: every file
};

// Every modal dialog of the program goes through the one installed service, so
// tests answer dialogs without a person. The default service shows widgets.
class DialogService
{
public:
    enum class Button { Action, Cancel, Alternate };

    virtual ~DialogService() = default;

    // The plain alert: the text and one OK button.
    virtual void messageBox(const QString &text) = 0;
    virtual Button messageDialog(const MessageDialogSpec &spec) = 0;
    // The chosen file's path, or empty when the user cancelled.
    virtual QString openFile(const FileDialogSpec &spec) = 0;
    virtual QString saveFile(const FileDialogSpec &spec) = 0;
    // The colour the user picked, starting from `initial`; an invalid colour
    // when the user cancelled. A service without a picker answers cancelled.
    virtual QColor chooseColor(const QString &prompt, const QColor &initial);

    static DialogService &instance();
    // The service is not owned; nullptr restores the widget dialogs.
    static void setInstance(DialogService *service);
};
