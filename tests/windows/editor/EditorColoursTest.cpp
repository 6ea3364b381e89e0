#include "TempBundle.h"

#include "editor/control/CodeEditField.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"
#include "windows/editor/EditorColours.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// One editor and its two colour fields, with saved colours the tools must
// leave alone unless they save.
struct ColourTools : ::testing::Test {
    orvane::test::IsolatedHome home;
    TempBundle bundle;
    orvane::test::ScriptedDialogs dialogs;
    QWidget client;
    CodeEditField *code = new CodeEditField(&client);
    QLineEdit *backcol = new QLineEdit(&client);
    QLineEdit *textcol = new QLineEdit(&client);

    ColourTools()
    {
        bundle.write(QStringLiteral("Backcolor"), "255");
        bundle.write(QStringLiteral("Textcolor"), "&hFF00");
    }
    QByteArray saved(const char *name) const { return orvane::test::readFile(bundle.path(QLatin1String(name))); }
};

} // namespace

// A picked colour shows at once in the editor and its field; a cancelled
// picker changes nothing; nothing is saved.
TEST_F(ColourTools, PickedColoursShowAtOnceAndAreNotSaved)
{
    dialogs.colors = {QColor(255, 0, 0), QColor()};
    EditorColours::pickBackground(*code, backcol);
    EditorColours::pickBackground(*code, backcol);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].kind, orvane::test::ShownDialog::Kind::ChooseColor);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Choose a color"));
    EXPECT_EQ(dialogs.shown[0].initialColor, QColor(255, 255, 255));
    EXPECT_EQ(code->BackColor(), QColor(255, 0, 0));
    EXPECT_EQ(backcol->text(), QStringLiteral("16711680"));

    dialogs.shown.clear();
    dialogs.colors = {QColor(0, 0, 0x80)};
    EditorColours::pickText(*code, textcol);
    EXPECT_EQ(dialogs.shown[0].initialColor, QColor(0, 0, 0));
    EXPECT_EQ(code->TextColor(), QColor(0, 0, 0x80));
    EXPECT_EQ(textcol->text(), QStringLiteral("128"));
    EXPECT_EQ(saved("Backcolor"), QByteArray("255"));
    EXPECT_EQ(saved("Textcolor"), QByteArray("&hFF00"));
}

// Load default shows black on pale yellow and their text forms, unsaved; Set
// colors applies both fields (text without a number is black), rewrites them
// in their text form and saves them.
TEST_F(ColourTools, LoadDefaultShowsAndSetColorsSaves)
{
    EditorColours::loadDefault(*code, backcol, textcol);
    EXPECT_EQ(code->BackColor(), QColor(0xFC, 0xFD, 0x95));
    EXPECT_EQ(code->TextColor(), QColor(0, 0, 0));
    EXPECT_EQ(backcol->text(), QStringLiteral("16579989"));
    EXPECT_EQ(textcol->text(), QStringLiteral("0"));
    EXPECT_EQ(saved("Backcolor"), QByteArray("255"));

    EditorColours::setColors(*code, backcol, textcol);
    EXPECT_EQ(saved("Backcolor"), QByteArray("16579989"));
    EXPECT_EQ(saved("Textcolor"), QByteArray("0"));

    struct Case {
        const char *field;
        QColor colour;
        const char *written;
    };
    const Case cases[] = {
        {"", QColor(0, 0, 0), "0"},
        {"&hFF0000", QColor(255, 0, 0), "16711680"},
        {"65280abc", QColor(0, 255, 0), "65280"},
    };
    for (const Case &c : cases) {
        backcol->setText(QLatin1String(c.field));
        EditorColours::setColors(*code, backcol, textcol);
        EXPECT_EQ(code->BackColor(), c.colour) << c.field;
        EXPECT_EQ(backcol->text(), QLatin1String(c.written));
        EXPECT_EQ(saved("Backcolor"), QByteArray(c.written));
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// A colour file that cannot be written is named; nothing after it is written.
TEST_F(ColourTools, AColourFileThatCannotBeWrittenIsNamed)
{
    QFile::remove(bundle.path(QStringLiteral("Backcolor")));
    QDir().mkdir(bundle.path(QStringLiteral("Backcolor")));
    EditorColours::loadDefault(*code, backcol, textcol);
    EditorColours::setColors(*code, backcol, textcol);
    EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Can´t write the file ") + bundle.path("Backcolor")
                                            + QStringLiteral(": Is a directory")});
    EXPECT_EQ(saved("Textcolor"), QByteArray("&hFF00"));
    EXPECT_EQ(code->BackColor(), QColor(0xFC, 0xFD, 0x95));
}
