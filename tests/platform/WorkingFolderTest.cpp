/*
 * Checks how relative names become full paths under the user's data folder and the bundle's
 * resources: a folder already on disk lends its own spelling, and a name that matches nothing
 * stays as asked. The bundle folder is set by a static call, so tests that depend on it set it
 * first.
 */
#include "platform/WorkingFolder.h"
#include "support/IsolatedHome.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

using orvane::test::IsolatedHome;

TEST(WorkingFolder, LivesInTheUsersDataFolder)
{
    IsolatedHome home;
    EXPECT_EQ(WorkingFolder::applicationSupport(), home.dataHome());
    EXPECT_EQ(WorkingFolder::path(), home.dataHome() + QStringLiteral("/Lumerant/DSDT"));
    EXPECT_EQ(WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.dsl")),
        home.dataHome() + QStringLiteral("/Lumerant/DSDT/DSDTFiles/dsdt.dsl"));
}

TEST(WorkingFolder, NamesMatchWithoutRegardToCase)
{
    IsolatedHome home;
    QDir data(home.dataHome());
    ASSERT_TRUE(data.mkpath(QStringLiteral("lumerant/dsdt/DsdtFiles")));
    const QString base = home.dataHome() + QStringLiteral("/lumerant/dsdt");
    EXPECT_EQ(WorkingFolder::path(), base);
    // DSDTFiles takes the spelling of the folder on disk, DsdtFiles; dsdt.aml was never created
    // and stays as asked.
    EXPECT_EQ(WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.aml")), base + QStringLiteral("/DsdtFiles/dsdt.aml"));

    ASSERT_TRUE(data.mkpath(QStringLiteral("bundle/Dsdt_Hacks")));
    WorkingFolder::setBundleResources(data.filePath(QStringLiteral("bundle")));
    EXPECT_EQ(
        WorkingFolder::resource(QStringLiteral("Dsdt_hacks")), data.filePath(QStringLiteral("bundle/Dsdt_Hacks")));
    // Nothing matches here, yet a path inside the bundle still comes back.
    EXPECT_EQ(
        WorkingFolder::resource(QStringLiteral("Dsdt_fixes")), data.filePath(QStringLiteral("bundle/Dsdt_fixes")));
}

TEST(WorkingFolder, BundleResourcesSitBesideTheExecutablesFolder)
{
    // Drops the folder set by the test above, so the default is what gets compared.
    WorkingFolder::setBundleResources(QString());
    // With the executable in /opt/app/bin this is /opt/app/Resources; cleanPath resolves the ".."
    // as text, so the folder need not exist.
    EXPECT_EQ(WorkingFolder::bundleResources(),
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources")));
}
