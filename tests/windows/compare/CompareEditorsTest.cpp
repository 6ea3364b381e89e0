#include "CompareFixture.h"

#include "editor/control/CodeEditField.h"
#include "editor/control/EditFieldControls.h"
#include "editor/syntax/AutocompleteOptions.h"
#include "editor/syntax/HighlightDefinition.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

// Each editor reports to its own bar and scrolls with its own bars; the last
// caret line and the modified mark are the window's, one for both.
TEST_F(CompareTest, EachEditorHasItsOwnBarsButOneLineAndMark)
{
    EXPECT_EQ(window->fieldInfo->TextSelectionInfo(), QStringLiteral("1:0"));
    EXPECT_EQ(window->fieldInfo1->TextSelectionInfo(), QStringLiteral("1:0"));
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("Name (N%1, Zero)\n").arg(i, 3, 10, QLatin1Char('0'));
    window->code->setText(text);
    window->code1->setText(text);

    window->code1->setSelStart(window->code1->CharPosAtLineNum(11) + 3);
    window->code1->setSelLength(5);
    EXPECT_EQ(window->fieldInfo1->TextSelectionInfo(), QStringLiteral("12:3 (5)"));
    EXPECT_EQ(window->fieldInfo->TextSelectionInfo(), QStringLiteral("1:0"));
    EXPECT_EQ(window->lastLine(), 12);
    window->code->setSelStart(window->code->CharPosAtLineNum(6));
    EXPECT_EQ(window->lastLine(), 7);

    window->verticalSB1->setValue(50);
    EXPECT_EQ(window->code1->ScrollPosition(), 50);
    EXPECT_EQ(window->code->ScrollPosition(), 0);
    window->code->setScrollPosition(20);
    EXPECT_EQ(window->verticalSB->value(), 20);

    // The mark shows while either editor differs from what it last loaded or
    // saved: loading editor 2 keeps editor 1's mark, undoing clears it.
    EXPECT_FALSE(window->isWindowModified());
    window->code->setFocus();
    QTest::keyClick(window->code, Qt::Key_X);
    EXPECT_TRUE(window->isWindowModified());
    const QString path = documents.path() + QStringLiteral("/b.dsl");
    writeFile(path, "Scope (_SB) {}");
    dialogs.files = {path};
    window->FileOpenamldsl1();
    EXPECT_TRUE(window->isWindowModified());
    window->code->Undo();
    EXPECT_FALSE(window->isWindowModified());
    // Typed in editor 2, then saved there: no mark.
    window->code1->setFocus();
    QTest::keyClick(window->code1, Qt::Key_X);
    EXPECT_TRUE(window->isWindowModified());
    const QString saved = documents.path() + QStringLiteral("/saved.dsl");
    dialogs.files = {saved};
    window->BevelButton19->click();
    EXPECT_EQ(readFile(saved), window->code1->Text().toUtf8());
    EXPECT_FALSE(window->isWindowModified());
    window->code1->Undo();
    EXPECT_TRUE(window->isWindowModified());
    window->code1->Redo();
    EXPECT_FALSE(window->isWindowModified());
}

// Both editors complete from the window's one word list: Tab after "abo" in
// editor 2 offers "about"; Alt+Tab types a tab instead.
TEST_F(CompareTest, EditorTwoCompletesAndAltTabTypesATab)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(window->MyAutocomplete());
    const auto options = window->code1->onAutocompleteOptionsForPrefix(QStringLiteral("abo"));
    EXPECT_TRUE(options->Options.contains(QStringLiteral("about")));
    window->code1->setFocus();
    QTest::keyClicks(window->code1, QStringLiteral("abo"));
    QTest::keyClick(window->code1, Qt::Key_Tab, Qt::AltModifier);
    EXPECT_EQ(window->code1->Text(), QStringLiteral("abo\t"));
    window->code1->setText(QString());
    QTest::keyClicks(window->code1, QStringLiteral("abo"));
    QTest::keyClick(window->code1, Qt::Key_Tab);
    EXPECT_EQ(window->code1->Text(), QStringLiteral("abo"));
    QTest::keyClick(window->code1, Qt::Key_Escape);
}

// Each syntax popup lists the bundle's definitions after "None" and gives its
// own editor its own "Bracketdef".
TEST_F(CompareTest, EachEditorGetsItsOwnBracketdef)
{
    for (QComboBox *popup : {window->syntax, window->syntax1}) {
        EXPECT_EQ(popup->itemText(0), QStringLiteral("None"));
        EXPECT_EQ(popup->currentText().toLower(), QStringLiteral("bracketdef"));
    }
    ASSERT_TRUE(window->code->SyntaxDefinition());
    ASSERT_TRUE(window->code1->SyntaxDefinition());
    EXPECT_NE(window->code->SyntaxDefinition(), window->code1->SyntaxDefinition());
    window->syntax1->setCurrentIndex(0);
    EXPECT_FALSE(window->code1->SyntaxDefinition());
    EXPECT_TRUE(window->code->SyntaxDefinition());
}

// The caret row of either editor is pale yellow with grey rules, also on a
// dark background.
TEST_F(CompareTest, CaretRowOnADarkBackground)
{
    window->code1->setBackColor(QColor(0x10, 0x20, 0x30));
    QString text;
    for (int i = 0; i < 50; ++i)
        text += QStringLiteral("x\n");
    window->code1->setText(text);
    window->code1->setSelStart(window->code1->CharPosAtLineNum(2));
    const QImage picture = window->code1->grab().toImage();
    const int x = window->code1->GutterWidth() + 40;
    const int h = window->code1->TextHeight();
    int top = -1;
    for (int y = 0; y < picture.height() && top < 0; ++y)
        if (picture.pixelColor(x, y) == QColor(0xCC, 0xCC, 0xCC))
            top = y;
    ASSERT_GE(top, 0);
    EXPECT_EQ(picture.pixelColor(x, top + h / 2), QColor(0xFF, 0xFE, 0xE4));
    EXPECT_EQ(picture.pixelColor(x, top + h + h / 2), QColor(0x10, 0x20, 0x30));
}
