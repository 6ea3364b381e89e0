/*
 * Checks the rules for small input fields: decimal to hexadecimal conversion, the key filter of
 * numeric fields, and the editing items of a field's context menu. The conversion and the menu are
 * tested by direct calls. The filter is tested with key events on a real line edit, then by asking
 * its rule about single key texts.
 */
#include "app/FieldContextMenu.h"
#include "app/Menubar1.h"
#include "windows/editor/DigitKeyFilter.h"
#include "windows/editor/HexConverter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

TEST(HexConverter, WritesTheLowThirtyTwoBitsInUpperCase)
{
    struct Case { QString decimal; QString hex; };
    // 4294967551 is 4294967296 + 255, so its low 32 bits are FF. -1 has all bits set. The twenty
    // nines exceed 64 bits and are clamped rather than wrapped, which leaves the low bits all
    // ones. "16abc" is read up to the first letter, and 16 is 10 in hexadecimal.
    const Case cases[] = {
        {"255", "FF"}, {"10", "A"}, {"", "0"}, {"0", "0"}, {"4294967295", "FFFFFFFF"}, {"4294967296", "0"},
        {"4294967551", "FF"}, {"-1", "FFFFFFFF"}, {"99999999999999999999", "FFFFFFFF"}, {"16abc", "10"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HexConverter::Calculate(c.decimal), c.hex) << c.decimal.toStdString();
}

// Typing reaches a numeric field only for digits, Backspace and Delete; every
// other key, moving keys included, is swallowed. Pasting is not filtered.
TEST(DigitKeyFilter, LetsOnlyDigitsAndDeletingKeysThrough)
{
    QLineEdit field;
    QStringList seen;
    // Wraps the real rule to record what the filter is asked; the captured list must outlive the
    // field's key events.
    DigitKeyFilter::install(&field, [&seen](const QString &key) {
        seen << key;
        return DigitKeyFilter::refuses(key);
    });
    field.show();
    field.setText(QStringLiteral("12"));
    field.setCursorPosition(1);

    struct Case { Qt::Key key; QString text; QString result; int cursor; };
    // The rows share one field and depend on their order: 7 turns "12" into "172" with the cursor
    // at 2, Backspace takes it out again, and Delete then removes the 2.
    const Case cases[] = {
        {Qt::Key_A, "a", "12", 1}, {Qt::Key_Minus, "-", "12", 1}, {Qt::Key_Space, " ", "12", 1},
        {Qt::Key_Period, ".", "12", 1}, {Qt::Key_Left, {}, "12", 1}, {Qt::Key_Right, {}, "12", 1},
        {Qt::Key_Home, {}, "12", 1}, {Qt::Key_Return, {}, "12", 1}, {Qt::Key_Tab, {}, "12", 1},
        {Qt::Key_7, "7", "172", 2}, {Qt::Key_Backspace, {}, "12", 1}, {Qt::Key_Delete, {}, "1", 1},
    };
    for (const Case &c : cases) {
        if (c.text.isEmpty())
            QTest::keyClick(&field, c.key);
        else
            QTest::keyClick(&field, c.text.at(0).toLatin1());
        EXPECT_EQ(field.text(), c.result) << QKeySequence(c.key).toString().toStdString();
        EXPECT_EQ(field.cursorPosition(), c.cursor) << QKeySequence(c.key).toString().toStdString();
    }
    // One question per key press, so swallowed keys such as Tab and the arrows reached the filter
    // too.
    EXPECT_EQ(seen.size(), std::size(cases));

    QApplication::clipboard()->setText(QStringLiteral("x-9"));
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.text(), QStringLiteral("1x-9"));

    for (const char *passes : {"0", "9", "\x08", "\x7f"})
        EXPECT_FALSE(DigitKeyFilter::refuses(QLatin1String(passes))) << passes;
    // The empty text and "12" are refused as well: a text passes by being exactly one allowed
    // character.
    for (const char *refused : {"a", "-", "", "\x1c", "\t", "\r", "\x03", "12"})
        EXPECT_TRUE(DigitKeyFilter::refuses(QLatin1String(refused))) << refused;
}

TEST(FieldContextMenu, WordFieldsOfferTheMenuBarsCopyPasteCutAndSelectAll)
{
    QMenu menu;
    EXPECT_TRUE(FieldContextMenu::appendEditItems(&menu));
    QList<QAction *> expected;
    for (const char *name : {"EditCopy", "EditPaste", "EditCut", "EditSelectAll"})
        expected << Menubar1::instance()->item(QLatin1String(name));
    // Compares pointers in order, so the menu must hold the menu bar's own actions and not copies
    // with the same names.
    EXPECT_EQ(menu.actions(), expected);
    EXPECT_FALSE(expected.contains(nullptr));
}
