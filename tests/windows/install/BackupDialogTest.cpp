/*
 * Types names into the two backup name dialogs and checks the message, the dialog's visibility and
 * the files on disk after the button is clicked. The fixture lays out a working folder with a
 * source file and an existing backup for each kind, all with different contents, so that a wrong
 * or overwritten copy shows up in the bytes. Both dialogs are driven through their common base,
 * BackupNameDialog, and only the text field differs.
 */
#include "support/IsolatedHome.h"
#include "support/ScriptedDialogs.h"
#include "windows/install/backupamldialog.h"
#include "windows/install/backupdsldialog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class BackupDialogs : public ::testing::Test
{
protected:
    BackupDialogs()
    {
        // The home member is already built when this body runs, so the files land in the isolated
        // folder. The backups named dsdt are what the name "dsdt" collides with below.
        write(QStringLiteral("DSDTFiles/dsdt.aml"), "compiled");
        write(QStringLiteral("DSDTFiles/dsdt.dsl"), "source");
        write(QStringLiteral("DSDTFiles/AMLBackup/dsdt.aml"), "old compiled");
        write(QStringLiteral("DSDTFiles/DSLBackup/dsdt.dsl"), "old source");
    }
    QString working(const QString &relative) const
    {
        return QDir(home.dataHome()).filePath(QStringLiteral("Lumerant/DSDT/") + relative);
    }
    void write(const QString &relative, const QByteArray &content)
    {
        // QFile creates no folders, so the parent path has to be made first.
        QDir().mkpath(QFileInfo(working(relative)).path());
        QFile file(working(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray read(const QString &relative) const
    {
        QFile file(working(relative));
        // A missing file reads as empty, so an expected content must not be empty if it is to
        // prove that the file exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    orvane::test::IsolatedHome home;
    orvane::test::ScriptedDialogs dialogs;
};

} // namespace

// Typed names against both dialogs: what is said, whether the dialog stays,
// and which file appears.
TEST_F(BackupDialogs, NamesAreCheckedThenTheWorkingFileIsCopied)
{
    struct Case {
        bool aml;
        QString name;
        QString message; // empty: no message, the dialog closes
        QString created; // below DSDTFiles
        QByteArray content;
    };
    // The suffix is added even to a name that already has it, so "x.aml" becomes "x.aml.aml". Two
    // blanks count as a name, unlike the empty string. The 300 letters exceed the 255 that common
    // file systems allow for one name.
    const QList<Case> cases = {
        {true, "", "Pon un nombre!", {}, {}},
        {true, "dsdt", "Ya existe ese nombre!", {}, {}},
        {false, "dsdt", "Ya existe ese nombre!", {}, {}},
        {true, "before edit", {}, "AMLBackup/before edit.aml", "compiled"},
        {true, "x.aml", {}, "AMLBackup/x.aml.aml", "compiled"},
        {false, "  ", {}, "DSLBackup/  .dsl", "source"},
        // Names the file system cannot take as one file's name.
        {false, "../escaped", "The name can´t be used as a file name.", {}, {}},
        {true, "a/b", "The name can´t be used as a file name.", {}, {}},
        {false, QString(300, QLatin1Char('n')), "The name can´t be used as a file name.", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The cases share one recorder, so messages of the case before must go first.
        dialogs.shown.clear();
        std::unique_ptr<BackupNameDialog> dialog;
        QLineEdit *field = nullptr;
        if (c.aml) {
            auto *d = new backupamldialog;
            field = d->Savetext4;
            dialog.reset(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Nuevo nombre para File.aml"));
        } else {
            auto *d = new backupdsldialog;
            field = d->Savetext3;
            dialog.reset(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Nuevo nombre para File.dsl"));
        }
        EXPECT_EQ(dialog->size(), QSize(295, 64));
        // Without show the dialog would be invisible from the start, and the check that it closed
        // would prove nothing.
        dialog->show();
        field->setText(c.name);
        dialog->BevelButton1->click();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs.shown.isEmpty());
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(read(QStringLiteral("DSDTFiles/") + c.created), c.content);
        } else {
            EXPECT_EQ(dialogs.texts(), QStringList {c.message});
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(field->text(), c.name);
        }
    }
    // From DSLBackup, "../escaped" would lead one level up, to this path.
    EXPECT_FALSE(QFile::exists(working(QStringLiteral("DSDTFiles/escaped.dsl"))));
    EXPECT_EQ(read(QStringLiteral("DSDTFiles/dsdt.aml")), QByteArray("compiled"));
    EXPECT_EQ(read(QStringLiteral("DSDTFiles/AMLBackup/dsdt.aml")), QByteArray("old compiled"));
}

// A copy that cannot be made (the backup folder has gone) is said, and the
// dialog stays open with the name.
TEST_F(BackupDialogs, FailedCopyIsReportedAndTheDialogStays)
{
    // The fixture has made this folder, so it is removed here to let a valid name pass the checks
    // and fail only at the copy.
    QDir(working(QStringLiteral("DSDTFiles/AMLBackup"))).removeRecursively();
    backupamldialog dialog;
    dialog.show();
    dialog.Savetext4->setText(QStringLiteral("second"));
    dialog.BevelButton1->click();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_EQ(dialogs.texts()[0], QStringLiteral("No se pudo copiar dsdt.aml! No such file or directory"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(QFile::exists(working(QStringLiteral("DSDTFiles/AMLBackup/second.aml"))));
}
