#include "CompareFixture.h"

#include "app/WindowRegistry.h"
#include "editor/control/CodeEditField.h"
#include "windows/editor/TempBundle.h"

#include <QComboBox>
#include <QFile>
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

// The colour tools act on editor 1 only; only Set colors saves, an empty
// background field saving black.
TEST_F(CompareTest, ColoursChangeEditorOneOnly)
{
    TempBundle bundle;
    const QColor editor2 = window->code1->BackColor();
    dialogs.colors = {QColor(255, 0, 0)};
    window->BevelButton1->click();
    EXPECT_EQ(window->code->BackColor(), QColor(255, 0, 0));
    EXPECT_EQ(window->backcol->text(), QStringLiteral("16711680"));
    window->BevelButton13->click();
    EXPECT_EQ(window->code->BackColor(), QColor(0xFC, 0xFD, 0x95));
    EXPECT_EQ(window->code1->BackColor(), editor2);
    EXPECT_FALSE(QFile::exists(bundle.path(QStringLiteral("Backcolor"))));

    window->backcol->clear();
    window->BevelButton2->click();
    EXPECT_EQ(window->code->BackColor(), QColor(0, 0, 0));
    EXPECT_EQ(readFile(bundle.path(QStringLiteral("Backcolor"))), "0");
    EXPECT_EQ(window->code1->BackColor(), editor2);
}

// Add saves editor 1's text as a snippet, lists it, and a chosen row opens it
// in a viewer; a name that would leave the folder is refused.
TEST_F(CompareTest, SnippetsFromEditorOne)
{
    TempBundle bundle;
    window->code->setText(QStringLiteral("Device (LID0) {}"));
    window->code1->setText(QStringLiteral("other"));
    window->customcodefield->setText(QStringLiteral("../Lid"));
    window->BevelButton10->click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("The name can´t be used as a file name.")});
    EXPECT_EQ(window->PopupMenu5->count(), 1);

    dialogs.shown.clear();
    window->customcodefield->setText(QStringLiteral("Lid"));
    window->BevelButton10->click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Code saved!.")});
    EXPECT_EQ(readFile(bundle.path(QStringLiteral("Customcode/Lid.dsl"))), "Device (LID0) {}");
    ASSERT_EQ(window->PopupMenu5->count(), 2);
    EXPECT_EQ(window->PopupMenu5->currentText(), QStringLiteral("Select..."));

    window->PopupMenu5->setCurrentIndex(1);
    const QList<QWidget *> viewers = WindowRegistry::openWindows(QStringLiteral("hacksfixes"));
    ASSERT_EQ(viewers.size(), 1);
    EXPECT_EQ(viewers[0]->windowTitle(), QStringLiteral("Lid.dsl "));
}
