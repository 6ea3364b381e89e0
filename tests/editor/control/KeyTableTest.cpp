/*
 * Checks how Qt key events become the character codes and modifier flags the editor works with,
 * and how a drag picture is placed under the pointer. Key events are built by hand and passed
 * straight to the table functions, so neither an editor nor focus is involved; the drag test only
 * prepares drags and never runs one.
 */
#include "editor/control/KeyTable.h"
#include "editor/control/DragImage.h"

#include <gtest/gtest.h>

#include <QDrag>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

TEST(KeyTable, QtKeysMapToClassicCodes)
{
    struct Case {
        int key;
        int code;
    };
    const Case cases[] = {
        {Qt::Key_Home, 1},
        {Qt::Key_Enter, 3},
        {Qt::Key_End, 4},
        {Qt::Key_Backspace, 8},
        {Qt::Key_Tab, 9},
        {Qt::Key_PageUp, 11},
        {Qt::Key_PageDown, 12},
        {Qt::Key_Return, 13},
        {Qt::Key_F5, 16},
        {Qt::Key_Escape, 27},
        {Qt::Key_Left, 28},
        {Qt::Key_Right, 29},
        {Qt::Key_Up, 30},
        {Qt::Key_Down, 31},
        {Qt::Key_Delete, 127},
    };
    for (const Case &c : cases) {
        // The events carry no text, so each code has to come from the key number; Enter and Return
        // stay apart as 3 and 13.
        QKeyEvent e(QEvent::KeyPress, c.key, Qt::NoModifier, QString());
        EXPECT_EQ(KeyTable::code(KeyTable::keyText(e)), c.code) << c.key;
    }
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    EXPECT_EQ(KeyTable::keyText(typed), "A");
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, QString());
    EXPECT_TRUE(KeyTable::keyText(shift).isEmpty());
    // Shift alone gives empty text, whereas Ctrl+S must still give some.
    QKeyEvent ctrlS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    EXPECT_FALSE(KeyTable::keyText(ctrlS).isEmpty());

    // Keys the editor takes without doing anything, and keys it leaves to the window.
    const KeyTable::Key backtab = KeyTable::translate(Qt::Key_Backtab, Qt::ShiftModifier, QString());
    EXPECT_TRUE(backtab.swallowed);
    EXPECT_TRUE(backtab.text.isEmpty());
    const KeyTable::Key altX = KeyTable::translate(Qt::Key_X, Qt::AltModifier, QStringLiteral("x"));
    EXPECT_FALSE(altX.swallowed);
    EXPECT_TRUE(altX.text.isEmpty());
    EXPECT_EQ(KeyTable::code(KeyTable::translate(Qt::Key_Left, Qt::AltModifier, QString()).text), KeyTable::Left);

    // Alt sets option, Ctrl sets command and Meta sets control, so Qt's control flag is not the
    // one named control here.
    const KeyTable::Modifiers m = KeyTable::modifiers(Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_TRUE(m.option);
    EXPECT_TRUE(m.command);
    EXPECT_TRUE(m.control);
    EXPECT_FALSE(m.shift);
}

TEST(DragImage, PictureIsCentredOnThePointer)
{
    EXPECT_EQ(DragImage::centreOffset(QSize(101, 20)), QPointF(-50.5, -10));
    QWidget source;
    QDrag drag(&source);
    QImage picture(101, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    DragImage::SetImage(drag, picture);
    EXPECT_EQ(drag.pixmap().size(), QSize(101, 20));
    // The hot spot has whole pixels: half of 101 is 50.5, which becomes 50.
    EXPECT_EQ(drag.hotSpot(), QPoint(50, 10));
    QDrag bare(&source);
    DragImage::SetImage(bare, QImage());
    EXPECT_TRUE(bare.pixmap().isNull());
}
