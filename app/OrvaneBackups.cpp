/*
 * Backs up the working files. The two single-file commands hand over to WorkingFileBackup, while
 * the full backup copies DSDTFiles into a folder the user names and then empties the original.
 * Deletion comes last, and every check or failure before it returns early, so nothing is removed
 * unless the copy reported success.
 */
#include "app/Orvane.h"

#include "app/DsdtPipeline.h"
#include "app/Translations.h"
#include "app/WorkingFileBackup.h"
#include "platform/CautionDialog.h"
#include "platform/DialogService.h"
#include "platform/FileFailure.h"
#include "platform/RealFolder.h"
#include "platform/WorkingFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

bool Orvane::_BackupBackupdsl_Action()
{
    WorkingFileBackup::make(WorkingFileBackup::dsl());
    return true;
}

bool Orvane::_BackupBackupaml_Action()
{
    WorkingFileBackup::make(WorkingFileBackup::aml());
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
    // An empty answer means no folder was chosen, and nothing has been touched yet.
    if (chosen.isEmpty())
        return false;

    const QString dsdtFiles = WorkingFolder::file(QStringLiteral("DSDTFiles"));
    // DSDTFiles is emptied afterwards: a link in its place would empty another folder.
    if (const RealFolder files = RealFolder::open(dsdtFiles); files.isLinkRefused()) {
        CautionDialog::show(QStringLiteral("The backup could not be made: ") + files.error(),
            QStringLiteral("Nothing was deleted from DSDTFiles."), Translations::kOk());
        return false;
    }
    // The copy would land in the very folder that is emptied next.
    if (DsdtPipeline::isInside(QDir(chosen).filePath(QFileInfo(dsdtFiles).fileName()), dsdtFiles)) {
        // Example: choosing DSDTFiles/x.backup makes the tested path DSDTFiles/x.backup/DSDTFiles,
        // which the deletion below would remove together with the originals.
        CautionDialog::show(QStringLiteral("Choose a backup folder outside DSDTFiles."), chosen, Translations::kOk());
        return false;
    }
    QString why;
    // Cleared so that a failing mkpath is not explained by an error left over from an earlier
    // call.
    errno = 0;
    const bool made = QDir().mkpath(chosen);
    if (!made)
        why = chosen + QStringLiteral(": ") + FileFailure::reason(errno);
    // When the folder could not be made the copy is not tried, so why keeps the reason set above.
    if (!made || !DsdtPipeline::copyFolderInto(dsdtFiles, chosen, &why)) {
        CautionDialog::show(QStringLiteral("The backup could not be made: ") + why,
            QStringLiteral("Nothing was deleted from DSDTFiles."), Translations::kOk());
        return false;
    }
    DeleteFilesFromFolder(dsdtFiles);
    return false;
}

void Orvane::DeleteFilesFromFolder(const QString &folder)
{
    DsdtPipeline::deleteContents(folder);
}
