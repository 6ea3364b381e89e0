/*
 * Checks literal text search in the editor through the offset Find returns, the selection it
 * leaves and the beeps it raises. One test passes explicit start offsets; the other passes -1, so
 * each search goes on from the selection the previous one left.
 */
#include "EditorProbe.h"

using FindText = EditorFixture;

TEST_F(FindText, LiteralSearchWithCaseWrapAndCharacterOffsets)
{
    load(QString::fromUtf8("😀 a.b axb \\ Device device"));
    // Offsets count characters: the emoji is one.
    struct Case {
        QString what;
        bool ignoreCase;
        bool wrap;
        int start;
        int found;
        int length;
    };
    // The dot is literal: "a.b" is found at 2 and "axb" at 6. With case ignored "device" matches
    // at 12, otherwise at 19. Starting at 13, past the sole "Device", gives -1 without wrap.
    const Case cases[] = {
        {"a.b", false, false, 0, 2, 3},
        {"axb", false, false, 0, 6, 3},
        {"\\", false, false, 0, 10, 1},
        {"device", false, false, 0, 19, 6},
        {"device", true, false, 0, 12, 6},
        {"Device", false, false, 12, 12, 6},
        {"Device", false, false, 13, -1, 0},
        {"a.b", false, false, 99, -1, 0},
        {"", false, true, 0, -1, 0},
    };
    for (const Case &c : cases) {
        editor.setSelStart(0);
        EXPECT_EQ(editor.Find(c.what, c.ignoreCase, c.wrap, false, c.start), c.found) << c.what.toStdString();
        if (c.found >= 0) {
            EXPECT_EQ(editor.SelLength(), c.length) << c.what.toStdString();
        }
    }
}

TEST_F(FindText, StepsFromTheSelectionAndWrapsOnceWithOneBeep)
{
    load("ab ab ab");
    EXPECT_EQ(editor.Find("ab", false, false, false, -1), 0);
    EXPECT_EQ(editor.Find("ab", false, false, false, -1), 3);
    EXPECT_EQ(editor.Find("ab", false, false, false, -1), 6);
    int beeps = editor.beepCount;
    EXPECT_EQ(editor.Find("ab", false, true, false, -1), 0);
    EXPECT_EQ(editor.beepCount, beeps + 1);
    beeps = editor.beepCount;
    EXPECT_EQ(editor.Find("zz", false, true, false, -1), -1);
    EXPECT_EQ(editor.beepCount, beeps + 1);
}
