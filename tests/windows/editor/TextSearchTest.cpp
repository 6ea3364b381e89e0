#include "windows/editor/TextSearch.h"
#include "editor/control/CodeEditField.h"
#include "windows/editor/AcpiLocate.h"

#include <gtest/gtest.h>

// The editor's text is searched in pieces of 2^18 characters: hits that cross
// a piece's end are found whole, a word followed by a letter just past a
// piece's end is still no whole word, and offsets stay characters across
// pieces (the text starts with a character above U+FFFF).
TEST(TextSearchPieces, HitsAcrossPieceEndsAreFoundAsInOneText)
{
    constexpr int kPiece = 1 << 18;
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
    // Characters, not units: the emoji is one.
    auto textWith = [&emoji](QList<std::pair<int, QString>> placed, int length) {
        QString text = emoji + QString(length - 1, QLatin1Char('.'));
        for (const auto &[at, word] : placed)
            text.replace(at + 1, word.size(), word); // +1: the emoji takes two units
        return text;
    };
    CodeEditField code;

    code.setText(textWith({{kPiece - 2, "Abcd"}}, kPiece + 50));
    EXPECT_EQ(TextSearch::findFrom(code, "aBCD", 1), kPiece - 1);
    EXPECT_EQ(TextSearch::findFrom(code, "aBCD", kPiece), 0);
    EXPECT_EQ(TextSearch::findFrom(code, "zz", 1), 0);

    code.setText(textWith({{kPiece, "PNP0C0A1"}, {kPiece + 100, "PNP0C0A"}}, kPiece + 200));
    code.setSelStart(5);
    EXPECT_EQ(AcpiLocate::locate(code, "Battery"), AcpiLocate::Result::Located);
    EXPECT_EQ(code.SelStart(), kPiece + 100);
    EXPECT_EQ(AcpiLocate::FindWholeWord(code.Text(), "PNP0C0A"), kPiece + 100);

    code.setText(textWith({{kPiece - 1, "x"}, {kPiece, "PNP0C0A"}}, kPiece + 200));
    EXPECT_EQ(AcpiLocate::locate(code, "Battery"), AcpiLocate::Result::Located);
    EXPECT_EQ(code.SelStart(), 0);
    code.setText(textWith({{kPiece - 1, " "}, {kPiece, "PNP0C0A"}}, kPiece + 200));
    EXPECT_EQ(AcpiLocate::locate(code, "Battery"), AcpiLocate::Result::Located);
    EXPECT_EQ(code.SelStart(), kPiece);
}
