// The set-up script that ./run calls, run as root in the test's own mount
// namespace over empty system folders, so nothing of the machine changes.
#include "PkexecSandbox.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using orvane::test::readFile;
using orvane::test::writeFile;

namespace {

const QString kCopy = QStringLiteral("/usr/local/libexec/orvane/orvane-privileged");
const QString kAction = QStringLiteral("/usr/share/polkit-1/actions/org.orvane.privileged.policy");

class InstallPolkitAction : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        if (PkexecSandbox::instance(&why) == nullptr)
            GTEST_SKIP() << why.toStdString();
        if (!QFileInfo(QFileInfo(kAction).path()).isDir())
            GTEST_SKIP() << "polkit is not installed here";
        for (const QString &folder : {QStringLiteral("/usr/local"), QFileInfo(kAction).path()}) {
            ASSERT_TRUE(PkexecSandbox::mountTmpfs(folder)) << folder.toStdString();
            mounted.append(folder);
        }
        helper = scratch.filePath(QStringLiteral("orvane-privileged"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_RESOURCES_DIR "/orvane-privileged"), helper));
    }

    void TearDown() override
    {
        for (const QString &folder : mounted)
            PkexecSandbox::unmount(folder);
    }

    // What the script said on standard output.
    QString install()
    {
        QProcess script;
        script.start(QStringLiteral(ORVANE_SOURCE_DIR "/scripts/install-polkit-action"), {helper});
        EXPECT_TRUE(script.waitForFinished(30000));
        EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        return QString::fromLocal8Bit(script.readAllStandardOutput());
    }

    QTemporaryDir scratch;
    QString helper;
    QStringList mounted;
};

} // namespace

// Each install or change outside the build folder is said with its place, and
// only then; the action keeps the authorization in every kind of session and
// names every verb the helper has.
TEST_F(InstallPolkitAction, SaysWhatItInstallsAndKeepsTheAuthorizationEverywhere)
{
    const QString copyLine = "Installing the privileged helper, owned by root, at " + kCopy + "\n";
    const QString actionLine = "Installing the polkit action org.orvane.privileged at " + kAction + "\n";
    EXPECT_EQ(install(), copyLine + actionLine);
    EXPECT_EQ(readFile(kCopy), readFile(helper));
    struct stat copy { };
    ASSERT_EQ(lstat(QFile::encodeName(kCopy).constData(), &copy), 0);
    EXPECT_EQ(copy.st_uid, 0u);
    EXPECT_EQ(copy.st_mode & 07777, 0755u);
    const QByteArray policy = readFile(kAction);
    for (const char *kind : {"allow_any", "allow_inactive", "allow_active"}) {
        const QByteArray element = QByteArray("<") + kind + ">auth_admin_keep</" + kind + ">";
        EXPECT_TRUE(policy.contains(element)) << kind;
    }
    EXPECT_TRUE(policy.contains("<description>Read the firmware's ACPI tables"));
    EXPECT_TRUE(policy.contains("exec.path\">" + QFile::encodeName(kCopy) + "<"));

    EXPECT_EQ(install(), QString());

    // A new build of the helper, and an action left by an older set-up.
    writeFile(helper, readFile(helper) + "rebuilt");
    EXPECT_EQ(install(), copyLine);
    writeFile(kAction, QByteArray(policy).replace("<allow_any>auth_admin_keep", "<allow_any>auth_admin"));
    EXPECT_EQ(install(), actionLine);
    EXPECT_EQ(readFile(kAction), policy);
    EXPECT_EQ(readFile(kCopy), readFile(helper));
}

// Where sudo is refused the script says what is so: the helper is not
// installed, the action it could not remove stays, and the program will not
// ask for rights with a helper others can change.
TEST_F(InstallPolkitAction, SaysWhatStaysWhenSudoIsRefused)
{
    const PkexecSandbox::User &alice = PkexecSandbox::instance(nullptr)->alice();
    const QByteArray older = "<policyconfig>an older action naming " + QFile::encodeName(kCopy) + "</policyconfig>\n";
    writeFile(kAction, older);
    QTemporaryDir bin;
    writeFile(bin.filePath(QStringLiteral("sudo")), "#!/bin/sh\necho 'sudo: a password is required' >&2\nexit 1\n");
    // A copy she can read wherever the source tree lies.
    const QString copy = bin.filePath(QStringLiteral("install-polkit-action"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_SOURCE_DIR "/scripts/install-polkit-action"), copy));
    for (const QString &path : {bin.path(), bin.filePath(QStringLiteral("sudo")), copy, scratch.path()})
        QFile::setPermissions(path, QFile::Permissions(0x7755));
    QProcess script;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), bin.path() + QStringLiteral(":/usr/bin:/bin"));
    script.setProcessEnvironment(environment);
    script.start(
        QStringLiteral("setpriv"), {"--reuid=" + QString::number(alice.uid), "--regid=" + QString::number(alice.gid),
                                       "--clear-groups", copy, helper});
    ASSERT_TRUE(script.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(script.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(script.readAllStandardError());
    EXPECT_EQ(out, "Installing the privileged helper, owned by root, at " + kCopy + "\nRemoving the polkit action at "
                       + kAction + "\n");
    EXPECT_TRUE(err.contains("could not install " + kCopy)) << err.toStdString();
    EXPECT_TRUE(err.contains("could not remove " + kAction + "; it stays")) << err.toStdString();
    EXPECT_TRUE(err.contains(
        "the program will not ask for administrator rights: " + helper + " can be changed by others than root"))
        << err.toStdString();
    EXPECT_FALSE(err.contains("no polkit action is installed")) << err.toStdString();
    EXPECT_EQ(readFile(kAction), older);
    EXPECT_FALSE(QFileInfo::exists(kCopy));
}
