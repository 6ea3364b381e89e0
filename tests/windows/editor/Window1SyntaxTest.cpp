#include "editor/control/CodeEditField.h"
#include "editor/syntax/HighlightDefinition.h"
#include "platform/WorkingFolder.h"
#include "support/ScriptedDialogs.h"
#include "windows/editor/Window1.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray definitionXml(const char *name, bool blocks)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<highlightDefinition version=\"1.2\">\n<name>";
    xml += name;
    xml += "</name>\n";
    if (blocks)
        xml += "<blockStartMarker "
               "indent=\"1\">\\{\\s*$</blockStartMarker>\n<blockEndMarker>^\\s*\\}</blockEndMarker>\n";
    xml += "</highlightDefinition>\n";
    return xml;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Points the bundle at a folder for one test and back at the build's bundle after.
struct BundleAt {
    explicit BundleAt(const QString &path) { WorkingFolder::setBundleResources(path); }
    ~BundleAt() { WorkingFolder::setBundleResources(QString()); }
};

} // namespace

// A window opens on the shipped ACPI definition, with folding, so the user
// sees coloured, foldable source without choosing anything.
TEST(Window1Syntax, OpensOnTheShippedBracketdef)
{
    BundleAt bundle(QStringLiteral(ORVANE_RESOURCES_DIR));
    Window1 window;
    ASSERT_TRUE(window.code->SyntaxDefinition());
    EXPECT_EQ(window.code->SyntaxDefinition()->Name(), QStringLiteral("Bracketdef"));
    EXPECT_TRUE(window.code->EnableLineFoldings());
    EXPECT_EQ(window.syntax->itemText(0), QStringLiteral("None"));
    // It lies below the client area: never seen.
    EXPECT_FALSE(window.centralWidget()->rect().intersects(window.syntax->geometry()));
}

// Rows follow the folder: "None", then every definition that loads; hidden,
// broken and too-new files and definitions with a pattern the engine rejects
// get no row, and each but the hidden one is reported once, naming the file
// and the pattern; the name matches without regard to case.
TEST(Window1Syntax, RowsAndChoiceFollowTheDefinitionsFolder)
{
    orvane::test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Definitions")));
    const QDir definitions(dir.filePath(QStringLiteral("Definitions")));
    writeFile(definitions.filePath(QStringLiteral("a.xml")), definitionXml("Other", true));
    writeFile(definitions.filePath(QStringLiteral("b.xml")), definitionXml("BRACKETDEF", false));
    writeFile(definitions.filePath(QStringLiteral("c.xml")), "not xml at all");
    writeFile(definitions.filePath(QStringLiteral(".hidden.xml")), definitionXml("Hidden", true));
    QByteArray tooNew = definitionXml("Newer", true);
    tooNew.replace("version=\"1.2\"", "version=\"1.3\"");
    writeFile(definitions.filePath(QStringLiteral("d.xml")), tooNew);
    QByteArray badPattern = definitionXml("Broken", true);
    badPattern.replace("\\{\\s*$", "\\{(\\s*$");
    writeFile(definitions.filePath(QStringLiteral("e.xml")), badPattern);

    BundleAt bundle(dir.path());
    Window1 window;
    ASSERT_EQ(dialogs.shown.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString file = definitions.filePath(QStringLiteral("%1.xml").arg(QChar(u'c' + i)));
        EXPECT_EQ(dialogs.shown[i].message.icon, MessageDialogSpec::Icon::Caution);
        EXPECT_TRUE(dialogs.shown[i].message.message.contains(QDir::toNativeSeparators(file)))
            << dialogs.shown[i].message.message.toStdString();
    }
    EXPECT_TRUE(dialogs.shown[2].message.explanation.contains(QStringLiteral("\"\\{(\\s*$\"")))
        << dialogs.shown[2].message.explanation.toStdString();
    ASSERT_EQ(window.syntax->count(), 3);
    EXPECT_EQ(window.syntax->itemText(1), QStringLiteral("Other"));
    EXPECT_EQ(window.syntax->itemText(2), QStringLiteral("BRACKETDEF"));
    EXPECT_EQ(window.syntax->currentIndex(), 2);
    ASSERT_TRUE(window.code->SyntaxDefinition());
    EXPECT_EQ(window.code->SyntaxDefinition()->Name(), QStringLiteral("BRACKETDEF"));
    EXPECT_FALSE(window.code->EnableLineFoldings()); // that definition has no block markers

    window.syntax->setCurrentIndex(1);
    EXPECT_EQ(window.code->SyntaxDefinition()->Name(), QStringLiteral("Other"));
    EXPECT_TRUE(window.code->EnableLineFoldings());

    window.syntax->setCurrentIndex(0);
    EXPECT_FALSE(window.code->SyntaxDefinition());
    EXPECT_FALSE(window.code->EnableLineFoldings());

    Window1 another;
    EXPECT_EQ(another.syntax->count(), 3);
    EXPECT_EQ(dialogs.shown.size(), 3) << "each file is reported once";
}

// Without any definition the editor shows plain text.
TEST(Window1Syntax, NoDefinitionsFolderMeansPlainText)
{
    QTemporaryDir dir;
    BundleAt bundle(dir.path());
    Window1 window;
    EXPECT_EQ(window.syntax->count(), 1);
    EXPECT_FALSE(window.code->SyntaxDefinition());
    EXPECT_FALSE(window.code->EnableLineFoldings());
}
