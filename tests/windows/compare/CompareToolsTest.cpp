#include "CompareFixture.h"

#include "editor/control/CodeEditField.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The line and decimal fields take digits, backspace and delete only; Tab
// reaches the hidden decimal field, and Calculate writes its hexadecimal form.
TEST_F(CompareTest, DigitFieldsAndTheHexConverter)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (QLineEdit *field : {window->textLine, window->caracteres}) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("4a-.2"));
        QTest::keyClick(field, Qt::Key_Left);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), QStringLiteral("4"));
        QTest::keyClicks(field, QStringLiteral("294967295"));
    }
    window->BevelButton11->click();
    EXPECT_EQ(window->hex->text(), QStringLiteral("FFFFFFFF"));

    window->Replace->setFocus();
    QTest::keyClick(window->Replace, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->caracteres);
}

// Replace acts on editor 1 only, every occurrence whatever its case.
TEST_F(CompareTest, ReplaceActsOnEditorOneOnly)
{
    window->code->setText(QStringLiteral("Device DEVICE device Devices"));
    window->code1->setText(QStringLiteral("Device"));
    window->Search->setText(QStringLiteral("device"));
    window->Replace->setText(QStringLiteral("Scope"));
    window->BevelButton4->click();
    EXPECT_EQ(window->code->Text(), QStringLiteral("Scope Scope Scope Scopes"));
    EXPECT_EQ(window->code1->Text(), QStringLiteral("Device"));
    EXPECT_FALSE(window->code->CanUndo());
}
