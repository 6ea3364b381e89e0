/*
 * Shows the program's messages and its file and colour choosers as Qt widget dialogs, each
 * blocking its caller until the user answers. Message boxes are filled first, then forced to plain
 * text, then run. Without a parent of their own the dialogs belong to the window active at the
 * call.
 */
#include "platform/WidgetDialogService.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon toIcon(MessageDialogSpec::Icon icon)
{
    switch (icon) {
    case MessageDialogSpec::Icon::Note:
        return QMessageBox::Information;
    case MessageDialogSpec::Icon::Caution:
        return QMessageBox::Warning;
    case MessageDialogSpec::Icon::Stop:
        return QMessageBox::Critical;
    case MessageDialogSpec::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Messages carry outside text (file names, tool output, a feed's reply): shown
// as written, never read as markup or as links.
void showAsPlainText(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    // The box keeps its texts in child labels, and setInformativeText() creates one of them, so
    // this must run after the texts are set.
    for (QLabel *label : box.findChildren<QLabel *>()) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
}

QString nameFilter(const FileDialogSpec &spec)
{
    // Qt separates filters with ";;": "A (*.a)" and "B (*.b)" become "A (*.a);;B (*.b)".
    return spec.nameFilters.join(QStringLiteral(";;"));
}

} // namespace

void WidgetDialogService::messageBox(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
        QApplication::activeWindow());
    showAsPlainText(box);
    box.exec();
}

DialogService::Button WidgetDialogService::messageDialog(const MessageDialogSpec &spec)
{
    QMessageBox box(spec.sheetParent ? spec.sheetParent : QApplication::activeWindow());
    box.setIcon(toIcon(spec.icon));
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(spec.message);
    box.setInformativeText(spec.explanation);
    // Blocks only the parent's window; exec() would otherwise make the box block the whole
    // application.
    if (spec.sheetParent)
        box.setWindowModality(Qt::WindowModal);
    QPushButton *action = box.addButton(spec.actionCaption, QMessageBox::AcceptRole);
    QPushButton *cancel
        = spec.cancelCaption.isEmpty() ? nullptr : box.addButton(spec.cancelCaption, QMessageBox::RejectRole);
    QPushButton *alternate = spec.alternateCaption.isEmpty()
                                 ? nullptr
                                 : box.addButton(spec.alternateCaption, QMessageBox::DestructiveRole);
    box.setDefaultButton(action);
    showAsPlainText(box);
    // Escape and the close box then count as a click on Cancel.
    if (cancel)
        box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == action)
        return Button::Action;
    if (alternate && box.clickedButton() == alternate)
        return Button::Alternate;
    // Reached when neither of the other buttons was clicked. Without a Cancel button there is no
    // such answer to give, so the result is Action.
    return cancel ? Button::Cancel : Button::Action;
}

QString WidgetDialogService::openFile(const FileDialogSpec &spec)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), spec.title, spec.folder, nameFilter(spec));
}

QString WidgetDialogService::saveFile(const FileDialogSpec &spec)
{
    // Built by hand because the static getSaveFileName() has no argument for the file name label.
    QFileDialog dialog(QApplication::activeWindow(), spec.title, spec.folder, nameFilter(spec));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!spec.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::FileName, spec.prompt);
    if (!spec.suggestedName.isEmpty())
        dialog.selectFile(spec.suggestedName);
    // An empty string tells the caller that nothing was chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QColor WidgetDialogService::chooseColor(const QString &prompt, const QColor &initial)
{
    // The colour is invalid when the user cancels, so callers test isValid().
    return QColorDialog::getColor(initial, QApplication::activeWindow(), prompt);
}
