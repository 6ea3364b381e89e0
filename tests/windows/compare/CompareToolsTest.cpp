#include "CompareFixture.h"
#include "windows/editor/ToolPanel.h"

#include "app/WindowRegistry.h"
#include "editor/control/CodeEditField.h"
#include "windows/editor/TempBundle.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The line and decimal fields take digits, backspace and delete only, and
// Calculate writes the decimal's hexadecimal form.
TEST_F(CompareTest, DigitFieldsAndTheHexConverter)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (QLineEdit *field : {window->textLine, window->panel->caracteres}) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("4a-.2"));
        QTest::keyClick(field, Qt::Key_Left);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), QStringLiteral("4"));
        QTest::keyClicks(field, QStringLiteral("294967295"));
    }
    window->panel->BevelButton11->click();
    EXPECT_EQ(window->panel->hex->text(), QStringLiteral("FFFFFFFF"));
}

// Replace acts on editor 1 only, every occurrence whatever its case, as one
// step that Undo takes back.
TEST_F(CompareTest, ReplaceActsOnEditorOneOnly)
{
    window->code->setText(QStringLiteral("Device DEVICE device Devices"));
    window->code1->setText(QStringLiteral("Device"));
    window->Search->setText(QStringLiteral("device"));
    window->panel->Replace->setText(QStringLiteral("Scope"));
    window->panel->BevelButton4->click();
    EXPECT_EQ(window->code->Text(), QStringLiteral("Scope Scope Scope Scopes"));
    EXPECT_EQ(window->code1->Text(), QStringLiteral("Device"));
    EXPECT_FALSE(window->code1->CanUndo());
    window->code->Undo();
    EXPECT_EQ(window->code->Text(), QStringLiteral("Device DEVICE device Devices"));
}

// The colour tools act on editor 1 only; only Set colors saves, an empty
// background field saving black.
TEST_F(CompareTest, ColoursChangeEditorOneOnly)
{
    TempBundle bundle;
    const QColor editor2 = window->code1->BackColor();
    dialogs.colors = {QColor(255, 0, 0)};
    window->panel->BevelButton1->click();
    EXPECT_EQ(window->code->BackColor(), QColor(255, 0, 0));
    EXPECT_EQ(window->panel->backcol->text(), QStringLiteral("16711680"));
    window->panel->BevelButton13->click();
    EXPECT_EQ(window->code->BackColor(), QColor(0xFC, 0xFD, 0x95));
    EXPECT_EQ(window->code1->BackColor(), editor2);
    EXPECT_FALSE(QFile::exists(TempBundle::user(QStringLiteral("Backcolor"))));

    window->panel->backcol->clear();
    window->panel->BevelButton2->click();
    EXPECT_EQ(window->code->BackColor(), QColor(0, 0, 0));
    EXPECT_EQ(readFile(TempBundle::user(QStringLiteral("Backcolor"))), "0");
    EXPECT_EQ(window->code1->BackColor(), editor2);
}

// Add saves editor 1's text as a snippet, lists it, and a chosen row opens it
// in a viewer; a name that would leave the folder is refused.
TEST_F(CompareTest, SnippetsFromEditorOne)
{
    TempBundle bundle;
    window->code->setText(QStringLiteral("Device (LID0) {}"));
    window->code1->setText(QStringLiteral("other"));
    window->panel->customcodefield->setText(QStringLiteral("../Lid"));
    window->panel->BevelButton10->click();
    EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("The name can´t be used as a file name.")});
    EXPECT_EQ(window->panel->PopupMenu5->count(), 1);

    dialogs.shown.clear();
    window->panel->customcodefield->setText(QStringLiteral("Lid"));
    window->panel->BevelButton10->click();
    EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Code saved!.")});
    EXPECT_EQ(readFile(TempBundle::user(QStringLiteral("Customcode/Lid.dsl"))), "Device (LID0) {}");
    ASSERT_EQ(window->panel->PopupMenu5->count(), 2);
    EXPECT_EQ(window->panel->PopupMenu5->currentText(), QStringLiteral("Select..."));

    window->panel->PopupMenu5->setCurrentIndex(1);
    const QList<QWidget *> viewers = WindowRegistry::openWindows(QStringLiteral("hacksfixes"));
    ASSERT_EQ(viewers.size(), 1);
    EXPECT_EQ(viewers[0]->windowTitle(), QStringLiteral("Lid.dsl "));
}
