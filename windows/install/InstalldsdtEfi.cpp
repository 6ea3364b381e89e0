// The EFI half of the installer: the system version, the disks with an EFI
// slice 1, Refresh, and mounting, showing and unmounting the EFI partition.
#include "windows/install/Installdsdt.h"

#include "app/PrivilegedSteps.h"
#include "app/Translations.h"
#include "platform/CautionDialog.h"
#include "platform/DesktopServices.h"
#include "platform/DialogService.h"
#include "platform/DiskService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTextEdit>

namespace {

// The lines of a disk list that show an EFI slice 1 on disk0, as each system
// generation writes them; the other disks differ only in "disk0s1".
const QString kSnowLine = QStringLiteral("1:                        EFI                         209.7 MB   disk0s1");
const QString kLeopardLine
    = QStringLiteral("1:                        EFI                          200.0 Mi   disk0s1");
const QString kSnowHfsLine = QStringLiteral("1:                  Apple_HFS EFI                     209.7 MB   disk0s1");

const QString kSystemDiskLegend = QStringLiteral("DiskX= system disk, sX= system partition on use ");

// Anywhere in the text, any letter case, "." matching any character.
bool found(const QString &text, const QString &pattern)
{
    const QRegularExpression expression(
        pattern, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return expression.match(text).hasMatch();
}

bool isVersion10(const QString &systemVersion)
{
    return found(systemVersion, QStringLiteral("Version 10"));
}

bool isMountPoint(const QString &path)
{
    const QStorageInfo storage(path);
    return storage.isValid() && QDir::cleanPath(storage.rootPath()) == QDir::cleanPath(path);
}

} // namespace

QString Installdsdt::efiMountPoint() const
{
    return volumePath(QStringLiteral("EFI"));
}

void Installdsdt::removeDsStore()
{
    const QString path = m_volumes + QStringLiteral("/.DS_Store");
    const QFileInfo entry(path);
    if (entry.isFile() || entry.isSymLink())
        QFile::remove(path);
}

void Installdsdt::Event_Open()
{
    user = QDir::home().dirName();
    CheckBox1->setEnabled(false);
    CheckBox2->setEnabled(false);
    uname->setText(m_disks.systemVersion());
    if (isVersion10(uname->text())) {
        searchonsnow();
        searchonsnowformathfs();
    } else {
        searchonleo();
    }
}

void Installdsdt::searchonsnow()
{
    searchEfi(kSnowLine);
}

void Installdsdt::searchonleo()
{
    searchEfi(kLeopardLine);
}

void Installdsdt::searchonsnowformathfs()
{
    searchEfi(kSnowHfsLine);
}

void Installdsdt::searchEfi(const QString &linePattern)
{
    removeDsStore();
    // The user reads the disks in narrow columns; the line patterns count the
    // Mac's blanks.
    efiinfo->setPlainText(m_disks.diskTable());
    efiinfo1->setPlainText(m_disks.rootIdentifier() + kSystemDiskLegend);
    const QString list = m_disks.diskList();
    if (!found(list, QStringLiteral("EFI"))) {
        efimenu->setEnabled(false);
        mountefi->setEnabled(false);
        verefi->setEnabled(false);
        return;
    }
    for (int n = 0; n <= 7; ++n) {
        const QString disk = QStringLiteral("disk") + QString::number(n);
        if (found(list, QString(linePattern).replace(QStringLiteral("disk0s1"), disk + QStringLiteral("s1"))))
            efimenu->addItem(disk);
    }
}

void Installdsdt::BevelButton3_Action()
{
    removeDsStore();
    resetPopup(diskmenu);
    resetPopup(efimenu);
    fillVolumes();
    efimenu->setCurrentIndex(0);
    uname->setText(m_disks.systemVersion());
    if (isVersion10(uname->text()))
        searchonsnow();
    else
        searchonleo();
}

void Installdsdt::verefi_Action()
{
    if (QFileInfo(efiMountPoint()).isDir())
        DesktopServices::showFolder(efiMountPoint());
    else
        DialogService::instance().messageBox(QStringLiteral("Mount the EFI partition first"));
}

void Installdsdt::mountefi_Action()
{
    const QString disk = efimenu->currentText();
    if (isSelectRow(disk)) {
        DialogService::instance().messageBox(QStringLiteral("Select a disk"));
        return;
    }
    if (CautionDialog::ask(QStringLiteral("EFI partition must be formatted as HFS+ before it can be mounted"),
            QStringLiteral("Is it?."), Translations::kOk(), QStringLiteral("Cancel"))
        != DialogService::Button::Action)
        return;

    // The volumes folder usually belongs to root, so this may fail unseen;
    // mount makes the folder itself.
    QDir().mkdir(efiMountPoint());
    const QString device = m_disks.partitionOneDevice(disk);
    // A partition of any disk may hold anything: nothing on it is run, and no
    // set-id program or device node on it counts as one.
    const PrivilegedStep mount {QStringLiteral("/usr/bin/mount"),
        {QStringLiteral("--mkdir"), QStringLiteral("-t"), QStringLiteral("hfsplus"), QStringLiteral("-o"),
            QStringLiteral("nosuid,nodev,noexec"), device, efiMountPoint()},
        [device, disk] {
            if (!device.isEmpty())
                return true;
            DialogService::instance().messageBox(QStringLiteral("There is no partition 1 on ") + disk);
            return false;
        },
        {}};
    m_steps->run({mount});
    removeDsStore();
    refillVolumes();
}

void Installdsdt::BevelButton6_Action()
{
    refillVolumes();
    const QString mountPoint = efiMountPoint();
    m_steps->run({{QStringLiteral("/usr/bin/umount"), {QStringLiteral("-f"), mountPoint}, {}, {}}},
        [this, mountPoint](bool success) {
            // Only an empty folder that nothing is mounted on goes.
            if (!success || isMountPoint(mountPoint))
                return;
            QDir().rmdir(mountPoint);
            removeDsStore();
        });
}
