#include "app/WorkingFileBackup.h"

#include "app/DsdtPipeline.h"
#include "app/Translations.h"
#include "app/WindowRegistry.h"
#include "platform/DialogService.h"
#include "platform/RealFolder.h"
#include "platform/WorkingFolder.h"

#include <QDir>
#include <QFileInfo>

WorkingFileBackup::Kind WorkingFileBackup::dsl()
{
    return {QStringLiteral("DSLBackup"), QStringLiteral("dsdt.dsl"), Translations::kDsdtdslFileDoesntExists(),
            Translations::kCreateADsdtFileFirstExtractingYourDsdtOrOpeningADsdtFile(),
            Translations::kDsdtdslAlreadyExists(), Translations::kSelectANewNameForTheFile(),
            QStringLiteral("backupdsldialog"), QString()};
}

WorkingFileBackup::Kind WorkingFileBackup::aml()
{
    return {QStringLiteral("AMLBackup"), QStringLiteral("dsdt.aml"), Translations::kDsdtamlDoesntExists(),
            Translations::kCreateADsdtamlFirstExtractingopeningADsdtFileAndCompilingIt(),
            Translations::kDsdtamlFileAlreadyExists(), Translations::kSelectANewNameForTheFile(),
            QStringLiteral("backupamldialog"),
            Translations::kYouCanFindItUnderLibrarydsdtdsdtfilesamlbackupUseToolsdsdtFilesFolderForAFastFilesLocation()};
}

void WorkingFileBackup::make(const Kind &kind)
{
    const QDir dsdtFiles(WorkingFolder::file(QStringLiteral("DSDTFiles")));
    const RealFolder backups = RealFolder::open(WorkingFolder::lookup(dsdtFiles.path(), kind.folder),
                                                RealFolder::Make::Yes);
    if (!backups) {
        caution(QStringLiteral("The backup copy could not be made."), backups.refusal());
        return;
    }
    const QString source = dsdtFiles.filePath(kind.file);
    const QString target = backups.filePath(kind.file);

    if (!QFileInfo::exists(source)) {
        caution(kind.missing, kind.missingExplanation);
        return;
    }
    if (QFileInfo::exists(target)) {
        caution(kind.taken, kind.takenExplanation);
        // The name dialog copies the file under the name the user types.
        if (QWidget *dialog = WindowRegistry::create(kind.nameDialog))
            WindowRegistry::showModal(dialog);
        return;
    }
    QString why;
    if (!DsdtPipeline::replaceFile(source, target, &why)) {
        caution(QStringLiteral("The backup copy could not be made."), target + QStringLiteral(": ") + why);
        return;
    }
    caution(Translations::kFileSavedAsBackupCopy(), kind.savedExplanation);
}

void WorkingFileBackup::caution(const QString &message, const QString &explanation)
{
    MessageDialogSpec spec;
    spec.icon = MessageDialogSpec::Icon::Caution;
    spec.message = message;
    spec.explanation = explanation;
    spec.actionCaption = Translations::kOk();
    DialogService::instance().messageDialog(spec);
}
