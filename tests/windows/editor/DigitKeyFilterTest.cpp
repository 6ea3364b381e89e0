#include "windows/editor/DigitKeyFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// Typing reaches a numeric field only for digits, Backspace and Delete; every
// other key, moving keys included, is swallowed, and Tab types nothing (it
// moves the focus, tested with the windows). Pasting is not filtered.
TEST(DigitKeyFilter, TypingPassesOnlyDigitsAndDeletingKeys)
{
    struct Case {
        Qt::Key key;
        char typed;
        const char *result;
        int cursor;
    };
    const Case cases[] = {
        {Qt::Key_A, 'a', "12", 1},
        {Qt::Key_Minus, '-', "12", 1},
        {Qt::Key_Space, ' ', "12", 1},
        {Qt::Key_Period, '.', "12", 1},
        {Qt::Key_Left, 0, "12", 1},
        {Qt::Key_Right, 0, "12", 1},
        {Qt::Key_Home, 0, "12", 1},
        {Qt::Key_Return, 0, "12", 1},
        {Qt::Key_Tab, 0, "12", 1},
        {Qt::Key_7, '7', "172", 2},
        {Qt::Key_Backspace, 0, "12", 1},
        {Qt::Key_Delete, 0, "1", 1},
    };
    QLineEdit field;
    DigitKeyFilter::install(&field, &DigitKeyFilter::refuses);
    field.setText(QStringLiteral("12"));
    field.setCursorPosition(1);
    for (const Case &c : cases) {
        if (c.typed)
            QTest::keyClick(&field, c.typed);
        else
            QTest::keyClick(&field, c.key);
        const std::string what = QKeySequence(c.key).toString().toStdString();
        EXPECT_EQ(field.text(), QLatin1String(c.result)) << what;
        EXPECT_EQ(field.cursorPosition(), c.cursor) << what;
    }
    QApplication::clipboard()->setText(QStringLiteral("x-9"));
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.text(), QStringLiteral("1x-9"));
}

// The rule on key texts as the key table gives them.
TEST(DigitKeyFilter, RefusesEveryKeyTextButDigitsBackspaceAndDelete)
{
    for (const char *passes : {"0", "9", "\x08", "\x7f"})
        EXPECT_FALSE(DigitKeyFilter::refuses(QLatin1String(passes))) << passes;
    for (const char *refused : {"a", "-", "", "\x1c", "\t", "\r", "\x03", "12"})
        EXPECT_TRUE(DigitKeyFilter::refuses(QLatin1String(refused))) << refused;
}
