#include "ServicesProbe.h"

#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString rows(int count)
{
    QStringList r;
    for (int i = 0; i < count; ++i)
        r << QStringLiteral("row %1").arg(i);
    return r.join('\n');
}

} // namespace

TEST(CodeEditFieldBookmarks, AddClearAndList)
{
    ServicesProbe f;
    f.setText(rows(20));
    f.showForPainting();
    for (int line : {7, 2, 5})
        f.AddBookmark(line);
    EXPECT_EQ(f.BookmarkList(), (std::vector<int>{2, 5, 7}));

    f.AddBookmark(5);
    f.ClearBookmark(5);
    EXPECT_FALSE(f.LineHasBookmark(5));
    EXPECT_EQ(f.BookmarkList(), (std::vector<int>{2, 7}));

    f.resetMarks();
    f.ClearBookmark(5); // none there: not even a repaint
    EXPECT_EQ(f.paints(), 0);
    f.ClearBookmark(7);
    EXPECT_TRUE(f.lineMarked(7));
    EXPECT_EQ(f.paints(), 1);

    f.AddBookmark(500); // beyond the last line: kept and listed
    EXPECT_TRUE(f.LineHasBookmark(500));
    f.resetMarks();
    f.ClearBookmarks();
    EXPECT_TRUE(f.BookmarkList().empty());
    EXPECT_TRUE(f.allLinesMarked());
    EXPECT_EQ(f.paints(), 1);
}

TEST(CodeEditFieldBookmarks, BookmarksAreLineNumbersNotPositions)
{
    ServicesProbe f;
    f.setText(rows(20));
    f.AddBookmark(10);
    f.Insert(f.CharPosAtLineNum(3), "inserted\n");
    EXPECT_TRUE(f.LineHasBookmark(10));
    EXPECT_FALSE(f.LineHasBookmark(11));
    EXPECT_EQ(f.GetLine(10), "row 9\n");
}

