// Methods the compare window carries for the editor window's sake but never
// calls itself: extraction, backups, install and the encoding guess.
#include "windows/compare/Compare.h"

#include "app/DsdtPipeline.h"
#include "app/EditorWindow.h"
#include "app/Orvane.h"
#include "app/Translations.h"
#include "app/WindowRegistry.h"
#include "app/WorkingFileBackup.h"
#include "editor/control/CodeEditField.h"
#include "platform/DialogService.h"
#include "platform/DocumentText.h"
#include "platform/RealFolder.h"
#include "platform/WorkingFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

void Compare::DeleteFilesFromFolder(const QString &folder)
{
    DsdtPipeline::deleteContents(folder);
}

// Success puts the table in `code` and DSDTFiles/dsdt.dsl; a failure changes
// neither and shows the steps' output in a new editor window.
void Compare::extract()
{
    Orvane::extractMachineDsdt([window = QPointer<Compare>(this)](const DsdtPipeline::Extraction &extraction) {
        if (!window)
            return;
        if (extraction.source) {
            const QString dsdtFiles = WorkingFolder::file(QStringLiteral("DSDTFiles"));
            if (RealFolder::open(dsdtFiles, RealFolder::Make::Yes))
                DocumentText::write(QDir(dsdtFiles).filePath(QStringLiteral("dsdt.dsl")), *extraction.source,
                    DocumentText::Encoding::MacRoman);
            window->code->setText(*extraction.source);
            window->encoding(Side::One) = DocumentText::Encoding::Utf8;
            return;
        }
        QWidget *editorWindow = WindowRegistry::create(QStringLiteral("Window1"));
        if (editorWindow) {
            editorWindow->setWindowTitle(QStringLiteral("Editor"));
            editorWindow->show();
        }
        const int status = extraction.status != 0 ? extraction.status : 1;
        DialogService::instance().messageBox(Orvane::compileErrorMessage(status));
        if (EditorWindow *editor = EditorWindow::of(editorWindow))
            editor->setCodeText(QString::fromLocal8Bit(extraction.output));
    });
}

// The application's Backup .dsl with texts of the window's own.
void Compare::backupdsl()
{
    WorkingFileBackup::Kind kind = WorkingFileBackup::dsl();
    kind.missing = QStringLiteral("Dsdt.dsl file doesn´t exists.");
    kind.missingExplanation = QStringLiteral("Create a dsdt file first extracting your DSDT or opening a DSDT file.");
    kind.taken = QStringLiteral("Ya existe una copia de dsdt.dsl");
    kind.takenExplanation = QStringLiteral("Select a new name for the file.");
    kind.savedExplanation = QStringLiteral("You can find it under ")
                            + WorkingFolder::file(QStringLiteral("DSDTFiles/DSLBackup"))
                            + QStringLiteral(" or under Tools>DSDT files folder for fast access.");
    WorkingFileBackup::make(kind);
}

void Compare::backupaml()
{
    if (Orvane *app = App())
        app->_BackupBackupaml_Action();
}

void Compare::backupall()
{
    if (Orvane *app = App())
        app->_BackupBackupall_Action();
}

// Looks for editor 1's compiled scratch table; the installer then installs the
// working DSDTFiles/dsdt.aml on its own terms.
void Compare::install()
{
    if (QFileInfo::exists(QDir(scratchFolder(Side::One)).filePath(QStringLiteral("dsdt.aml")))) {
        if (QWidget *installer = WindowRegistry::shared(QStringLiteral("Installdsdt"))) {
            installer->show();
            installer->raise();
        }
        return;
    }
    Orvane::noTableToInstall();
}

GuessedEncoding Compare::GuessEncoding(const QByteArray &text, bool &byteOrderSwapped)
{
    return ::GuessEncoding(text, byteOrderSwapped);
}
