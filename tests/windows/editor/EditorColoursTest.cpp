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

// One editor and its two colour fields, with shipped colours the tools never
// write: they save the user's own.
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
    QByteArray shipped(const char *name) const { return orvane::test::readFile(bundle.path(QLatin1String(name))); }
    static QByteArray saved(const char *name) { return orvane::test::readFile(TempBundle::user(QLatin1String(name))); }
};

} // namespace

// A picker starts at the editor's current colour; a picked colour shows at
// once in the editor and its field; a cancelled picker changes nothing;
// nothing is saved.
TEST_F(ColourTools, PickedColoursShowAtOnceAndAreNotSaved)
{
    code->setBackColor(QColor(0xFC, 0xFD, 0x95));
    code->setTextColor(QColor(0x33, 0x44, 0x55));
    dialogs.colors = {QColor(255, 0, 0), QColor()};
    EditorColours::pickBackground(*code, backcol);
    EditorColours::pickBackground(*code, backcol);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].kind, orvane::test::ShownDialog::Kind::ChooseColor);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Choose a color"));
    EXPECT_EQ(dialogs.shown[0].initialColor, QColor(0xFC, 0xFD, 0x95));
    EXPECT_EQ(dialogs.shown[1].initialColor, QColor(255, 0, 0));
    EXPECT_EQ(code->BackColor(), QColor(255, 0, 0));
    EXPECT_EQ(backcol->text(), QStringLiteral("16711680"));

    dialogs.shown.clear();
    dialogs.colors = {QColor(0, 0, 0x80)};
    EditorColours::pickText(*code, textcol);
    EXPECT_EQ(dialogs.shown[0].initialColor, QColor(0x33, 0x44, 0x55));
    EXPECT_EQ(code->TextColor(), QColor(0, 0, 0x80));
    EXPECT_EQ(textcol->text(), QStringLiteral("128"));
    EXPECT_FALSE(QFile::exists(TempBundle::user(QStringLiteral("Backcolor"))));
    EXPECT_FALSE(QFile::exists(TempBundle::user(QStringLiteral("Textcolor"))));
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
    EXPECT_FALSE(QFile::exists(TempBundle::user(QStringLiteral("Backcolor"))));

    EditorColours::setColors(*code, backcol, textcol);
    EXPECT_EQ(saved("Backcolor"), QByteArray("16579989"));
    EXPECT_EQ(saved("Textcolor"), QByteArray("0"));
    EXPECT_EQ(shipped("Backcolor"), QByteArray("255"));
    EXPECT_EQ(shipped("Textcolor"), QByteArray("&hFF00"));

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
    QDir().mkpath(TempBundle::user(QStringLiteral("Backcolor")));
    EditorColours::loadDefault(*code, backcol, textcol);
    EditorColours::setColors(*code, backcol, textcol);
    EXPECT_EQ(dialogs.texts(),
        QStringList {QStringLiteral("Can´t write the file ") + TempBundle::user(QStringLiteral("Backcolor"))
                     + QStringLiteral(": Is a directory")});
    EXPECT_FALSE(QFile::exists(TempBundle::user(QStringLiteral("Textcolor"))));
    EXPECT_EQ(code->BackColor(), QColor(0xFC, 0xFD, 0x95));
}
