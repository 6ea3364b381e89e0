#include "app/Orvane.h"

#include "app/DsdtPipeline.h"
#include "app/Translations.h"
#include "app/WindowRegistry.h"
#include "platform/DialogService.h"
#include "platform/WorkingFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct BackupKind {
    QString folder;
    QString file;
    QString missing;
    QString missingExplanation;
    QString taken;
    QString nameDialog;
    QString savedExplanation;
};

void caution(const QString &message, const QString &explanation)
{
    MessageDialogSpec spec;
    spec.icon = MessageDialogSpec::Icon::Caution;
    spec.message = message;
    spec.explanation = explanation;
    spec.actionCaption = Translations::kOk();
    DialogService::instance().messageDialog(spec);
}

void backUp(const BackupKind &kind)
{
    const QDir dsdtFiles(WorkingFolder::file(QStringLiteral("DSDTFiles")));
    const QString backups = WorkingFolder::lookup(dsdtFiles.path(), kind.folder);
    QDir().mkpath(backups);
    const QString source = dsdtFiles.filePath(kind.file);
    const QString target = QDir(backups).filePath(kind.file);

    if (!QFileInfo::exists(source)) {
        caution(kind.missing, kind.missingExplanation);
        return;
    }
    if (QFileInfo::exists(target)) {
        caution(kind.taken, Translations::kSelectANewNameForTheFile());
        // The name dialog copies the file under the name the user types.
        if (QWidget *dialog = WindowRegistry::create(kind.nameDialog))
            WindowRegistry::showModal(dialog);
        return;
    }
    if (!DsdtPipeline::replaceFile(source, target)) {
        caution(QStringLiteral("The backup copy could not be made."), target);
        return;
    }
    caution(Translations::kFileSavedAsBackupCopy(), kind.savedExplanation);
}

} // namespace

bool Orvane::_BackupBackupdsl_Action()
{
    backUp({QStringLiteral("DSLBackup"), QStringLiteral("dsdt.dsl"), Translations::kDsdtdslFileDoesntExists(),
            Translations::kCreateADsdtFileFirstExtractingYourDsdtOrOpeningADsdtFile(),
            Translations::kDsdtdslAlreadyExists(), QStringLiteral("backupdsldialog"), QString()});
    return true;
}

bool Orvane::_BackupBackupaml_Action()
{
    backUp({QStringLiteral("AMLBackup"), QStringLiteral("dsdt.aml"), Translations::kDsdtamlDoesntExists(),
            Translations::kCreateADsdtamlFirstExtractingopeningADsdtFileAndCompilingIt(),
            Translations::kDsdtamlFileAlreadyExists(), QStringLiteral("backupamldialog"),
            Translations::kYouCanFindItUnderLibrarydsdtdsdtfilesamlbackupUseToolsdsdtFilesFolderForAFastFilesLocation()});
    return true;
}

bool Orvane::_BackupBackupall_Action()
{
    FileDialogSpec spec;
    spec.folder = WorkingFolder::path();
    spec.title = Translations::kSaveBackup();
    spec.prompt = Translations::kSelectANameForTheBackupFolder();
    spec.suggestedName = Translations::kUntitled() + QStringLiteral(".backup");
    const QString chosen = DialogService::instance().saveFile(spec);
    if (chosen.isEmpty())
        return false;

    const QString dsdtFiles = WorkingFolder::file(QStringLiteral("DSDTFiles"));
    // The copy would land in the very folder that is emptied next.
    if (DsdtPipeline::isInside(QDir(chosen).filePath(QFileInfo(dsdtFiles).fileName()), dsdtFiles)) {
        caution(QStringLiteral("Choose a backup folder outside DSDTFiles."), chosen);
        return false;
    }
    if (!QDir().mkpath(chosen) || !DsdtPipeline::copyFolderInto(dsdtFiles, chosen)) {
        caution(QStringLiteral("The backup could not be made."),
                QStringLiteral("Nothing was deleted from DSDTFiles."));
        return false;
    }
    DeleteFilesFromFolder(dsdtFiles);
    return false;
}

void Orvane::DeleteFilesFromFolder(const QString &folder)
{
    DsdtPipeline::deleteContents(folder);
}
