// The installing half of the installer: the volume list, the folder boxes,
// Install with its backup, and the check for the installed file.
#include "windows/install/Installdsdt.h"

#include "app/PrivilegedSteps.h"
#include "app/Translations.h"
#include "platform/AcpiTableFile.h"
#include "platform/AuthorizationShell.h"
#include "platform/CautionDialog.h"
#include "platform/DialogService.h"
#include "platform/DocumentText.h"
#include "platform/PrivilegedCommandLine.h"
#include "platform/RealFolder.h"
#include "platform/WorkingFolder.h"
#include "platform/folders/FolderHandle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <optional>
#include <sys/stat.h>

namespace {

// The entry `name` of the folder `inside` the volume, as it is (a link not
// followed), reached as the helper reaches it: from "/" and down to the folder
// without following a link anywhere. Nothing when any step is not a real folder.
std::optional<struct stat> volumeEntry(const QString &volume, const QString &inside, const QString &name)
{
    FolderHandle folder = FolderHandle::openWithoutLinks(QFile::encodeName(volume).toStdString());
    for (const QString &part : inside.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!folder.isOpen() || part == QLatin1String("."))
            continue;
        folder = folder.child(QFile::encodeName(part).toStdString());
    }
    if (!folder.isOpen())
        return std::nullopt;
    return folder.entry(QFile::encodeName(name).toStdString());
}

bool isRealFolder(const QString &volume, const QString &name)
{
    const std::optional<struct stat> entry
        = volumeEntry(volume, QString(), QFileInfo(WorkingFolder::lookup(volume, name)).fileName());
    return entry && S_ISDIR(entry->st_mode);
}

// What is wrong with the compiled table at `path`, `size` bytes long, as
// words that follow "Can´t install <path>: "; empty when it can be installed.
QString compiledTableFault(const QString &path, qint64 size)
{
    if (size > AcpiTableFile::kMaxSize)
        return QStringLiteral("the file holds more than 16 MiB, more than any table.");
    QString why;
    const std::optional<QByteArray> bytes = DocumentText::readBytes(path, &why);
    if (!bytes)
        return why;
    const QString fault = AcpiTableFile::wholeTablesFault(*bytes);
    return fault.isEmpty() ? QString() : QStringLiteral("the file ") + fault + QLatin1Char('.');
}

// A step of the install chain named `step` ("the copy of the new table"),
// which leaves `tableState` (where the installed table and its backup are)
// when the chain ends there. Whatever ends it, the report names the step: a
// helper that refused says "Installing stopped at <step>: <its reason>", and
// rights not obtained or a helper that could not start are followed by
// "Installing stopped at <step>." with the table's state.
void endsAt(PrivilegedStep &helperStep, const QString &step, const QString &tableState)
{
    helperStep.aftermath = QStringLiteral("Installing stopped at ") + step + QStringLiteral(". ") + tableState;
    helperStep.failed = [step, tableState](int, const QByteArray &output) {
        const QString said = QString::fromLocal8Bit(output).trimmed();
        DialogService::instance().messageBox(QStringLiteral("Installing stopped at ") + step
                                             + (said.isEmpty() ? QString() : QStringLiteral(": ") + said)
                                             + QLatin1Char('\n') + tableState);
        return false;
    };
}

// True for OK.
bool confirmed(const QString &message, const QString &explanation)
{
    return CautionDialog::ask(message, explanation, Translations::kOk(), QStringLiteral("Cancel"))
           == DialogService::Button::Action;
}

} // namespace

QString Installdsdt::volumePath(const QString &volumeName) const
{
    return m_volumes + QLatin1Char('/') + volumeName;
}

void Installdsdt::fillVolumes()
{
    // Every entry, hidden ones too, by name without regard to case, as the
    // Mac's volumes folder lists them.
    const QStringList names = QDir(m_volumes).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        diskmenu->addItem(name);
        diskmenu->setCurrentIndex(0);
    }
}

void Installdsdt::refillVolumes()
{
    resetPopup(diskmenu);
    fillVolumes();
}

void Installdsdt::diskmenu_Open()
{
    fillVolumes();
}

void Installdsdt::diskmenu_Change()
{
    const QString name = diskmenu->currentText();
    if (isSelectRow(name)) {
        CheckBox1->setEnabled(false);
        CheckBox2->setEnabled(false);
        return;
    }
    // Folder names are matched without regard to case: on Linux "Extra" and
    // "extra" are two names for what the Mac saw as one folder.
    const QString volume = volumePath(name);
    CheckBox1->setEnabled(isRealFolder(volume, QStringLiteral("Extra")));
    CheckBox2->setEnabled(isRealFolder(volume, QStringLiteral("Darwin")));
}

void Installdsdt::BevelButton1_Action()
{
    const QString name = diskmenu->currentText();
    if (isSelectRow(name)) {
        CautionDialog::show(
            QStringLiteral("You have to select a partition to install on "), QString(), Translations::kOk());
        return;
    }
    const QString parts = QString(CheckBox1->isChecked() ? QStringLiteral("/Extra") : QString())
                          + (CheckBox2->isChecked() ? QStringLiteral("/darwin") : QString());
    const QString volume = volumePath(name);
    const QString folder = WorkingFolder::lookup(volume, parts);
    const QString sourcePath = WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.aml"));
    // The table installed is the compiled file itself, never what a link in its
    // place or in place of DSDTFiles points at.
    const RealFolder files = RealFolder::open(QFileInfo(sourcePath).path());
    if (!files) {
        if (!files.isAbsent())
            DialogService::instance().messageBox(
                QStringLiteral("Can´t read the file ") + sourcePath + QStringLiteral(": ") + files.error());
        return;
    }
    const QString source = files.filePath(QFileInfo(sourcePath).fileName());
    struct stat compiled { };
    if (::lstat(QFile::encodeName(source).constData(), &compiled) != 0)
        return;
    if (!S_ISREG(compiled.st_mode)) {
        DialogService::instance().messageBox(
            QStringLiteral("Can´t read the file ") + source + QStringLiteral(": Not a regular file"));
        return;
    }
    // The table is judged here, with the user's rights and before any
    // dialog, by the rule the helper applies again: whole tables, at most 16 MiB.
    if (const QString fault = compiledTableFault(source, compiled.st_size); !fault.isEmpty()) {
        DialogService::instance().messageBox(QStringLiteral("Can´t install ") + source + QStringLiteral(": ") + fault);
        return;
    }

    // The helper opens the volume and the folder itself, without following a
    // link, and checks every path again: nothing checked here is trusted there.
    // The installed table is never removed: the copy replaces it only once
    // its backup holds it, so a chain that ends early leaves it as it was.
    const QString inside = QDir(volume).relativeFilePath(folder);
    const QString installed = QDir::cleanPath(folder + QStringLiteral("/dsdt.aml"));
    QList<PrivilegedStep> steps;
    QString afterCopy = QStringLiteral("Nothing was installed.");
    if (volumeEntry(volume, inside, QStringLiteral("dsdt.aml"))) {
        if (!confirmed(QStringLiteral("A previous dsdt.aml file has been found under ") + name + parts,
                QStringLiteral("It will be renamed to dsdtbackup.aml and the new one will be copied on it´s "
                               "place")))
            return;
        const QString unchanged = QStringLiteral("The installed table is unchanged: ") + installed;
        PrivilegedStep backup = PrivilegedSteps::helperStep({QStringLiteral("backup"), volume, inside});
        endsAt(backup, QStringLiteral("the backup of the installed table"), unchanged + QLatin1Char('.'));
        steps.append(backup);
        afterCopy = unchanged + QStringLiteral("; its backup is ")
                    + QDir::cleanPath(folder + QStringLiteral("/dsdtbackup.aml")) + QLatin1Char('.');
    } else if (!confirmed(QStringLiteral("The dsdt.aml file is going to be installed under ") + name + parts,
                   QStringLiteral("Are you sure you want to continue?"))) {
        return;
    }
    PrivilegedStep copy = PrivilegedSteps::helperStep({QStringLiteral("copy"), volume, inside, source});
    endsAt(copy, QStringLiteral("the copy of the new table"), afterCopy);
    // Only a copy that ended well is looked for and said.
    copy.succeeded = [this](const QByteArray &) {
        Timer1->start();
        return true;
    };
    steps.append(copy);
    m_steps->run(steps, [this](bool success) {
        if (!success)
            Timer1->stop();
    });
}

void Installdsdt::Timer1_Action()
{
    const QString parts = QString(CheckBox1->isChecked() ? QStringLiteral("Extra/") : QString())
                          + (CheckBox2->isChecked() ? QStringLiteral("Darwin/") : QString());
    const QString volume = volumePath(diskmenu->currentText());
    const QString inside = QDir(volume).relativeFilePath(WorkingFolder::lookup(volume, parts));
    // Installed means a file in the folder itself, as the helper writes it: not
    // one reached through a link in place of the folder or of the table.
    const std::optional<struct stat> table = volumeEntry(volume, inside, QStringLiteral("dsdt.aml"));
    if (table && S_ISREG(table->st_mode)) {
        // Off before the message: its dialog runs the event loop, and the timer
        // must not say it twice.
        Timer1->stop();
        DialogService::instance().messageBox(QStringLiteral("DSDT installed!"));
    }
}

void Installdsdt::tmPoller_Action()
{
    authSh->Poll();
}

void Installdsdt::authSh_Completed()
{
    tmPoller->stop();
    m_steps->completed();
}

void Installdsdt::authorize()
{
    ::authorize(*tmPoller, *authSh, thecommand->text());
}
