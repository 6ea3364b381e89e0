#include "platform/DocumentText.h"
#include "platform/MacRoman.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

TEST(MacRoman, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(static_cast<char>(byte));
    const QString text = MacRoman::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x8E), QChar(0x00E9)); // é
    EXPECT_EQ(text.at(0xDB), QChar(0x20AC)); // €
    EXPECT_EQ(text.at(0xF0), QChar(0xF8FF)); // the Apple logo, private use
    EXPECT_EQ(MacRoman::encode(text), all);
}

TEST(MacRoman, CharactersWithoutAByteBecomeOneQuestionMark)
{
    EXPECT_EQ(MacRoman::encode(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
    EXPECT_EQ(MacRoman::encode(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
}

TEST(DocumentText, DecodesUtf8OrElseMacRoman)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"Name (AAAA, One)\r\n", QStringLiteral("Name (AAAA, One)\r\n")},
        {"caf\xC3\xA9\r", QStringLiteral("caf\u00E9\r")}, // UTF-8, CR kept
        {"caf\x8E\n", QStringLiteral("caf\u00E9\n")}, // not UTF-8: Mac Roman
        {"\xEF\xBB\xBFx", QStringLiteral("\uFEFFx")}, // a byte order mark is kept
        {"", QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DocumentText::decode(c.bytes), c.text) << c.bytes.toHex().constData();
}

// Long texts are checked a stretch at a time: characters of two to four bytes
// across a stretch's end stay valid, and a bad byte anywhere, a cut character
// at the very end or a run of continuation bytes makes them Mac Roman.
TEST(DocumentText, LongTextsAreValidUtf8OnlyWhenEveryCharacterIs)
{
    const QByteArray euro = "\xE2\x82\xAC"; // three bytes
    const QByteArray emoji = "\xF0\x9F\x98\x80"; // four bytes
    for (const QByteArray &c : {QByteArray("\xC3\xA9"), euro, emoji}) {
        for (int shift = 0; shift < 4; ++shift) {
            QByteArray text = QByteArray((1 << 16) - shift, 'a') + c + QByteArray((1 << 16) + 7, 'b') + c;
            EXPECT_TRUE(DocumentText::isValidUtf8(text)) << c.toHex().constData() << " shift " << shift;
            EXPECT_EQ(DocumentText::encodingOf(text), DocumentText::Encoding::Utf8);
            EXPECT_FALSE(DocumentText::isValidUtf8(text.left(text.size() - 1))) << "cut at the end";
            QByteArray bad = text;
            bad[(1 << 16) - shift + c.size() - 1] = 'x'; // the character loses its last byte
            EXPECT_FALSE(DocumentText::isValidUtf8(bad)) << c.toHex().constData() << " shift " << shift;
        }
    }
    EXPECT_FALSE(DocumentText::isValidUtf8(QByteArray((1 << 16) - 2, 'a') + QByteArray(9, '\x80') + "z"));
    EXPECT_FALSE(DocumentText::isValidUtf8(QByteArray(3 << 16, 'a') + "\xED\xA0\x80")) << "a lone surrogate";
    EXPECT_TRUE(DocumentText::isValidUtf8(QByteArray(3 << 16, 'a')));
}

TEST(DocumentText, WritesAndReadsBackInEitherEncoding)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dsdt.dsl"));
    const QString text = QStringLiteral("// caf\u00E9\r\nScope (_SB)\n");

    ASSERT_TRUE(DocumentText::write(path, text, DocumentText::Encoding::MacRoman));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("// caf\x8E\r\nScope (_SB)\n"));
    file.close();
    EXPECT_EQ(DocumentText::read(path), text);

    ASSERT_TRUE(DocumentText::write(path, text));
    EXPECT_EQ(DocumentText::read(path), text);
}

// A write that fails says why in the system's words, and keeps the old file:
// a missing folder, a folder in the file's place, and a disk that takes only
// part of the text (a file-size limit stands in for a full disk).
TEST(DocumentText, MissingFilesAndUnwritablePlacesAreReported)
{
    QTemporaryDir dir;
    EXPECT_FALSE(DocumentText::read(dir.filePath(QStringLiteral("missing.dsl"))).has_value());
    QDir(dir.path()).mkdir(QStringLiteral("folder.dsl"));
    const QString kept = dir.filePath(QStringLiteral("kept.dsl"));
    ASSERT_TRUE(DocumentText::write(kept, QStringLiteral("old")));

    QString missing, folder, partly;
    EXPECT_FALSE(DocumentText::write(dir.filePath(QStringLiteral("no/such/folder/x.dsl")), QStringLiteral("x"),
        DocumentText::Encoding::Utf8, &missing));
    EXPECT_FALSE(DocumentText::write(
        dir.filePath(QStringLiteral("folder.dsl")), QStringLiteral("x"), DocumentText::Encoding::Utf8, &folder));
    rlimit before {};
    getrlimit(RLIMIT_FSIZE, &before);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written
        = DocumentText::write(kept, QString(100000, QLatin1Char('x')), DocumentText::Encoding::Utf8, &partly);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(missing, QStringLiteral("No such file or directory"));
    EXPECT_FALSE(folder.isEmpty());
    EXPECT_FALSE(written);
    EXPECT_EQ(partly, QStringLiteral("File too large"));
    EXPECT_EQ(DocumentText::read(kept), QStringLiteral("old"));
}

// A Mac Roman write keeps every character: a text that Mac Roman cannot carry
// (a missing character, or bytes that would read back as UTF-8) goes out as
// UTF-8 instead, and every text reads back equal.
TEST(DocumentText, MacRomanWriteFallsBackToUtf8RatherThanLose)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dsdt.dsl"));
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QString::fromUtf8("caf\xc3\xa9\r"), QByteArray("caf\x8e\r")},
        {QString::fromUtf8("\xd0\xb6 and \xc3\xa9"), QByteArray("\xd0\xb6 and \xc3\xa9")},
        // Mac Roman would write C3 A9, which reads back as UTF-8 "é".
        {QString::fromUtf8("\xe2\x88\x9a\xc2\xa9"), QByteArray("\xe2\x88\x9a\xc2\xa9")},
        {QStringLiteral("plain"), QByteArray("plain")},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(DocumentText::write(path, c.text, DocumentText::Encoding::MacRoman));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes);
        EXPECT_EQ(DocumentText::read(path), c.text);
    }
}

// Half a character (an unpaired surrogate, which a paste can bring) has no
// bytes in any encoding: it is written as the encoding's replacement character,
// U+FFFD in UTF-8 and "?" in Mac Roman, which stays Mac Roman; the user is told
// once for the file.
TEST(DocumentText, HalvesOfCharactersAreWrittenAsTheReplacementCharacter)
{
    orvane::test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dsdt.dsl"));
    const QChar high(0xD83D), low(0xDE00);
    const QString smile = QString(high) + low;
    using Encoding = DocumentText::Encoding;
    const struct {
        QString text;
        Encoding encoding;
        QByteArray bytes;
        QString told; // the end of the notice, none when empty
    } cases[] = {
        {"a" + QString(high) + "b" + low, Encoding::Utf8,
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD",
            "2 halves of characters (unpaired UTF-16 surrogates), which no file can hold: they were written as "
            "\"\uFFFD\"."},
        {"x" + QString(high), Encoding::Utf8, "x\xEF\xBF\xBD", "it was written as \"\uFFFD\"."},
        {QString::fromUtf8("caf\xC3\xA9 ") + low, Encoding::MacRoman, "caf\x8E ?",
            "half of a character (an unpaired UTF-16 surrogate), which no file can hold: it was written as \"?\"."},
        {QString::fromUtf8("\xD0\xB6") + low, Encoding::MacRoman, "\xD0\xB6\xEF\xBF\xBD",
            "it was written as \"\uFFFD\"."},
        {smile, Encoding::MacRoman, "\xF0\x9F\x98\x80", {}},
    };
    for (const auto &c : cases) {
        dialogs.shown.clear();
        ASSERT_TRUE(DocumentText::write(path, c.text, c.encoding));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes) << c.bytes.toHex().constData();
        if (c.told.isEmpty()) {
            EXPECT_TRUE(dialogs.texts().isEmpty());
        } else {
            ASSERT_EQ(dialogs.texts().size(), 1) << c.bytes.toHex().constData();
            EXPECT_TRUE(dialogs.texts()[0].startsWith("Saved " + path + ", but the text held "));
            EXPECT_TRUE(dialogs.texts()[0].endsWith(c.told)) << dialogs.texts()[0].toStdString();
        }
    }

    // A write that fails tells only that it failed.
    dialogs.shown.clear();
    QString why;
    EXPECT_FALSE(
        DocumentText::write(dir.filePath(QStringLiteral("no/such/folder/x.dsl")), QString(high), Encoding::Utf8, &why));
    EXPECT_TRUE(dialogs.texts().isEmpty());
}
