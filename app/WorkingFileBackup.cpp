/*
 * Copies a working file into its backup folder, or explains in a caution dialog why it did not.
 * dsl() and aml() supply the names and texts, and make() runs the same steps for either: open the
 * folder, look for the source, look for an earlier backup, copy. The first step that cannot go on
 * ends the run, so the copy is tried only when the name is free.
 */
#include "app/WorkingFileBackup.h"

#include "app/DsdtPipeline.h"
#include "app/Translations.h"
#include "app/WindowRegistry.h"
#include "platform/CautionDialog.h"
#include "platform/RealFolder.h"
#include "platform/WorkingFolder.h"

#include <QDir>
#include <QFileInfo>

WorkingFileBackup::Kind WorkingFileBackup::dsl()
{
    // Filled by position, so the values must keep the order of Kind's fields; two swapped texts
    // would still compile.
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
    // Opened before the source is looked for, so the backup folder gets made even when there is no
    // working file to copy.
    const RealFolder backups
        = RealFolder::open(WorkingFolder::lookup(dsdtFiles.path(), kind.folder), RealFolder::Make::Yes);
    if (!backups) {
        CautionDialog::show(
            QStringLiteral("The backup copy could not be made."), backups.refusal(), Translations::kOk());
        return;
    }
    const QString source = dsdtFiles.filePath(kind.file);
    const QString target = backups.filePath(kind.file);

    if (!QFileInfo::exists(source)) {
        CautionDialog::show(kind.missing, kind.missingExplanation, Translations::kOk());
        return;
    }
    if (QFileInfo::exists(target)) {
        // create() gives null for a class name that is not registered; then this caution is all
        // the user sees.
        CautionDialog::show(kind.taken, kind.takenExplanation, Translations::kOk());
        // The name dialog copies the file under the name the user types.
        if (QWidget *dialog = WindowRegistry::create(kind.nameDialog))
            WindowRegistry::showModal(dialog);
        return;
    }
    QString why;
    if (!DsdtPipeline::replaceFile(source, target, &why)) {
        CautionDialog::show(QStringLiteral("The backup copy could not be made."), target + QStringLiteral(": ") + why,
            Translations::kOk());
        return;
    }
    CautionDialog::show(Translations::kFileSavedAsBackupCopy(), kind.savedExplanation, Translations::kOk());
}
