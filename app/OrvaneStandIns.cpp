// Stand-ins for the working-folder and DSDT pipeline members, so the program
// builds and starts before they exist. Each definition here is removed when
// the pipeline's own file of that concern defines the member.
#include "app/Orvane.h"

#include "app/WindowRegistry.h"

#include <QDir>
#include <QStandardPaths>

void Orvane::Event_Open() {}

void Orvane::Event_OpenDocument(const QString &) {}

bool Orvane::_FileNew_Action()
{
    OpenNewDoc();
    return false;
}

bool Orvane::_ToolsExtractDSDT_Action()
{
    extract();
    return false;
}

bool Orvane::_ToolsDSDTCompile_Action()
{
    compile();
    return true;
}

bool Orvane::_FileOpendsl_Action() { return false; }
bool Orvane::_BackupBackupdsl_Action() { return true; }
bool Orvane::_BackupBackupaml_Action() { return true; }
bool Orvane::_FileOpenaml_Action() { return true; }
bool Orvane::_BackupBackupall_Action() { return false; }

void Orvane::DeleteFilesFromFolder(const QString &) {}

void Orvane::OpenNewDoc()
{
    if (QWidget *editor = WindowRegistry::create(QStringLiteral("Window1"))) {
        editor->setWindowTitle(QStringLiteral("Editor"));
        editor->show();
    }
}

void Orvane::compile() {}
void Orvane::createlumerantfolder() {}
void Orvane::extract() {}

QString Orvane::workingFolder() const
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Lumerant/DSDT"));
}

void Orvane::checkForUpdates() {}
