#include "app/Translations.h"
#include "OrvaneVersion.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

// Built-in texts come back byte for byte: acute accents, the doubled blank,
// the blank before the full stop, the backslash and the two full stops.
TEST(Translations, BuiltInTextsAreExact)
{
    const struct {
        QString actual;
        const char *expected;
    } cases[] = {
        {Translations::kOk(), "Ok"},
        {Translations::kDsdtamlDoesntExists(), "Dsdt.aml doesn\xc2\xb4t exists."},
        {Translations::kFileSavedAsBackupCopy(), "File saved as backup copy.."},
        {Translations::kYouHaveToSaveTheDsdtdslFileUnder(),
            "You have to save the dsdt.dsl file under the suggested path "
            "(~/.local/share/Lumerant/DSDT/DSDTFiles) to avoid compile errors ."},
        {Translations::kYouCanFindItUnderLibrarydsdtdsdtfilesamlbackupUseToolsdsdtFilesFolderForAFastFilesLocation(),
            "You can find it under ~/.local/share/Lumerant/DSDT/DSDTFiles/AMLBackup, "
            "use Tools>DSDT files folder  for a fast files location."},
        {Translations::kOpeneditor(), "Compare"},
        {Translations::kSet(), "Set colors"},
        {Translations::kExtractDSDT1(), "Extract table"},
        {Translations::kselecttable(), "Select a table first."},
        {Translations::klocate(), "Locate"},
        {Translations::kupdate(), "Update Orvane"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual.toUtf8(), QByteArray(c.expected));
    EXPECT_EQ(Translations::keyOf("khelptext"), QStringLiteral("Translations.khelptext"));
    EXPECT_EQ(Translations::keyOf("kExtractDSDT1"), QStringLiteral("Translations.kExtractDSDT1"));
}

// The long texts break lines with carriage returns only; the help text starts
// with three empty lines and ends with a line break, the about text has three
// lines and none after the last; neither names anyone but the maker.
TEST(Translations, LongTextsKeepCarriageReturnLineBreaks)
{
    const QString help = Translations::khelptext();
    EXPECT_FALSE(help.contains(QLatin1Char('\n')));
    EXPECT_TRUE(help.startsWith(QStringLiteral("\r\r\r")));
    EXPECT_TRUE(help.endsWith(QLatin1Char('\r')));
    EXPECT_GE(help.count(QChar(0x00B4)), 5);
    for (const char *topic :
        {"Erase Files", "Backup all", "DSLBackup", "AMLBackup", "ImportedAML", "Main pane", "dsdt.dsl"})
        EXPECT_TRUE(help.contains(QLatin1String(topic))) << topic;

    const QString about = Translations::kabouttext();
    EXPECT_FALSE(about.contains(QLatin1Char('\n')));
    const QStringList lines = about.split(QLatin1Char('\r'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Orvane (")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(").")));
    EXPECT_EQ(lines[1], QStringLiteral("       Version: " ORVANE_VERSION));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("Lumerant")));
    EXPECT_EQ(about.toLatin1(), about.toUtf8()); // ASCII only
    EXPECT_EQ(Translations::khelptext(), help);
}

namespace {
class OneKeyTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QByteArray(context) == "Translations" && QByteArray(source) == "Translations.kOk")
            return QStringLiteral("Vale");
        return {};
    }
    bool isEmpty() const override { return false; }
};
} // namespace

// A translation installed for a key replaces its built-in text; other keys
// keep theirs, and nothing is cached.
TEST(Translations, InstalledTranslationWinsForItsKeyOnly)
{
    OneKeyTranslator translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(Translations::kOk(), QStringLiteral("Vale"));
    EXPECT_EQ(Translations::kCut(), QStringLiteral("Cut"));
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(Translations::kOk(), QStringLiteral("Ok"));
}
