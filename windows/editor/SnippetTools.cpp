/*
 * Saves the editor's text as a named snippet, lists the saved names in a popup, and opens a
 * snippet or shows their folder. SnippetFile owns names, paths and disk access; failures come back
 * as a reason that is shown to the user. The popup holds no state of its own: its rows are rebuilt
 * from SnippetFile, below a fixed prompt row.
 */
#include "windows/editor/SnippetTools.h"

#include "app/CodeViewer.h"
#include "app/SnippetFile.h"
#include "editor/control/CodeEditField.h"
#include "platform/CautionDialog.h"
#include "platform/DesktopServices.h"
#include "platform/DialogService.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

const QString kSelect = QStringLiteral("Select...");

} // namespace

void SnippetTools::Add(CodeEditField &code, QLineEdit *name, QComboBox *popup)
{
    if (code.TextLength() == 0) {
        DialogService::instance().messageBox(QStringLiteral(" Nothing to save!"));
        return;
    }
    const QString fillTheName = QStringLiteral("Fill the field \"Code name\"");
    const QString snippet = name->text();
    if (snippet.isEmpty()) {
        CautionDialog::show(QStringLiteral("You have to put a name to your code."), fillTheName);
        return;
    }
    // Tested before saving, since the name becomes part of the file's path.
    if (!SnippetFile::isUsableName(snippet)) {
        CautionDialog::show(QStringLiteral("The name can´t be used as a file name."), fillTheName);
        return;
    }
    QString why;
    if (!SnippetFile::save(snippet, code.Text(), &why)) {
        DialogService::instance().messageBox(
            QStringLiteral("Can´t write the file ") + SnippetFile::pathFor(snippet) + QStringLiteral(": ") + why);
        return;
    }
    // Reached only after a successful save, so a refused or failed one leaves the typed name there
    // to correct.
    name->clear();
    rebuildList(popup);
    CautionDialog::show(QStringLiteral("Code saved!."),
        QStringLiteral("Now you can find your new code under \"Custom code\" popup menu"));
}

void SnippetTools::rebuildList(QComboBox *popup)
{
    // While the rows change the popup passes through other texts; none of them
    // is a choice of the user's.
    const QSignalBlocker quiet(popup);
    popup->clear();
    popup->addItem(kSelect);
    popup->addItems(SnippetFile::names());
    // Still under the blocker, so returning to the prompt row isn't announced either.
    popup->setCurrentIndex(0);
}

bool SnippetTools::isSnippetRow(const QString &row)
{
    // Tells the prompt row from the names below it, ignoring case.
    return row.compare(kSelect, Qt::CaseInsensitive) != 0;
}

void SnippetTools::OpenNewDoc(const QString &fileName)
{
    CodeViewer::open(SnippetFile::readPath(fileName));
}

void SnippetTools::showFolder()
{
    QString why;
    // The folder is made first, so there is one to show even before the first snippet is saved.
    if (!SnippetFile::makeFolder(&why)) {
        DialogService::instance().messageBox(
            QStringLiteral("Can´t make the folder ") + SnippetFile::folder() + QStringLiteral(": ") + why);
        return;
    }
    DesktopServices::showFolder(SnippetFile::folder());
}
