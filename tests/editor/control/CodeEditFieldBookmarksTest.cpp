#include "ServicesProbe.h"

#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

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
    EXPECT_EQ(f.BookmarkList(), (std::vector<int> {2, 5, 7}));

    f.AddBookmark(5);
    f.ClearBookmark(5);
    EXPECT_FALSE(f.LineHasBookmark(5));
    EXPECT_EQ(f.BookmarkList(), (std::vector<int> {2, 7}));

    f.resetMarks();
    f.ClearBookmark(5); // none there: not even a repaint
    EXPECT_EQ(f.paints(), 0);
    f.ClearBookmark(7);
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

TEST(CodeEditFieldSave, WritesTheWholeTextAndClearsTheDirtyState)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dsdt.dsl");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x'));
    }
    ServicesProbe f;
    f.setText("short\r\ntext\n");
    f.setDisplayDirtyLines(true);
    f.Insert(0, "é"); // typed: the line is marked changed
    ASSERT_TRUE(f.IsDirty());
    ASSERT_TRUE(f.lines()->getLine(0)->isDirty);

    ASSERT_TRUE(f.Save(path, std::nullopt));
    EXPECT_EQ(readAll(path), QString("éshort\r\ntext\n").toUtf8()); // no tail of the old file
    EXPECT_FALSE(f.IsDirty());
    EXPECT_FALSE(f.lines()->getLine(0)->isDirty);

    ASSERT_TRUE(f.Save(path, "TEXT", QStringConverter::Latin1));
    EXPECT_EQ(readAll(path), QByteArray("\xE9short\r\ntext\n"));
}

TEST(CodeEditFieldSave, FailedSaveKeepsTheOldFileAndTheDirtyState)
{
    QTemporaryDir dir;
    ServicesProbe f;
    f.setText("text");
    f.Insert(0, "n");
    ASSERT_TRUE(f.IsDirty());

    EXPECT_FALSE(f.Save(QString(), std::nullopt));
    EXPECT_FALSE(f.Save(dir.filePath("missing/folder/dsdt.dsl"), std::nullopt));
    EXPECT_FALSE(f.Save(dir.path(), std::nullopt)); // a folder, not a file
    EXPECT_TRUE(f.IsDirty());
    EXPECT_TRUE(f.lines()->getLine(0)->isDirty);
}

// A text set or pasted with half a character in it is saved all the same: the
// half as the encoding's replacement character, the user told once, the
// document clean. A character the encoding lacks still keeps the save from
// happening.
TEST(CodeEditFieldSave, HalfACharacterIsWrittenAsTheReplacementCharacter)
{
    orvane::test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString path = dir.filePath("dsdt.dsl");
    ServicesProbe f;
    f.setText(QString("Name (A") + QChar(0xDC00) + "B, One)");
    f.Insert(0, "x");

    ASSERT_TRUE(f.Save(path, std::nullopt));
    EXPECT_EQ(readAll(path), QByteArray("xName (A\xEF\xBF\xBD"
                                        "B, One)"));
    EXPECT_FALSE(f.IsDirty());
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("Saved " + path + ", but the text held half of a character"));

    ASSERT_TRUE(f.Save(path, "TEXT", QStringConverter::Latin1));
    EXPECT_EQ(readAll(path), QByteArray("xName (A?B, One)"));
    EXPECT_EQ(dialogs.texts().size(), 2);

    f.Insert(0, QString::fromUtf8("\xE2\x82\xAC")); // the euro sign: no Latin-1 byte
    EXPECT_FALSE(f.Save(path, "TEXT", QStringConverter::Latin1));
    EXPECT_EQ(readAll(path), QByteArray("xName (A?B, One)"));
    EXPECT_TRUE(f.IsDirty());
    EXPECT_EQ(dialogs.texts().size(), 2);
}

namespace {

// While this lives the process may not add files to `folder`: the folder
// loses its write bits, and root, whom they do not stop, acts as nobody.
class NoFolderRights
{
public:
    explicit NoFolderRights(const QString &folder) : folder(folder)
    {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::ExeOther);
        if (::geteuid() == 0)
            actingAsNobody = ::seteuid(65534) == 0;
    }
    ~NoFolderRights()
    {
        if (actingAsNobody)
            (void)::seteuid(0);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QString folder;
    bool actingAsNobody = false;
};

} // namespace

// Saving needs no new file beside the target: a writable file in a folder the
// user cannot write is written in place; a read-only one there keeps its content.
TEST(CodeEditFieldSave, UnwritableFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dsdt.dsl");
    const QString locked = dir.filePath("locked.dsl");
    for (const QString &p : {path, locked}) {
        QFile old(p);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    const auto everyone = [](QFile::Permissions p) {
        const int owner = p.toInt();
        return QFile::Permissions::fromInt(owner | owner >> 4 | owner >> 8 | owner >> 12);
    };
    QFile::setPermissions(path, everyone(QFile::ReadOwner | QFile::WriteOwner));
    QFile::setPermissions(locked, everyone(QFile::ReadOwner));
    ServicesProbe f;
    f.setText("new");
    f.Insert(0, "n");
    {
        NoFolderRights rights(dir.path());
        EXPECT_TRUE(f.Save(path, std::nullopt));
        EXPECT_EQ(readAll(path), QByteArray("nnew"));
        EXPECT_FALSE(f.IsDirty());

        f.Insert(0, "x");
        EXPECT_FALSE(f.Save(locked, std::nullopt));
        EXPECT_EQ(readAll(locked), QByteArray("old content"));
        EXPECT_TRUE(f.IsDirty());
    }
}
