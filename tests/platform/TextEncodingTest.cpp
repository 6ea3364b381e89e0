#include "platform/DocumentText.h"
#include "platform/MacRoman.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

namespace {

// The bytes decoded from memory, after the same bytes were read from a file in
// `dir` and found to decode alike, text and encoding.
DocumentText::Contents decodedBothWays(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("read.dsl"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    file.close();
    const DocumentText::Contents decoded = DocumentText::decodeWithEncoding(bytes);
    const std::optional<DocumentText::Contents> read = DocumentText::readWithEncoding(path);
    EXPECT_TRUE(read && read->text == decoded.text && read->encoding == decoded.encoding)
        << "the file reads otherwise: " << bytes.left(16).toHex().constData();
    return decoded;
}

} // namespace

TEST(DocumentText, DecodesUtf8OrElseMacRoman)
{
    using enum DocumentText::Encoding;
    const struct {
        QByteArray bytes;
        QString text;
        DocumentText::Encoding encoding;
    } cases[] = {
        {"Name (AAAA, One)\r\n", QStringLiteral("Name (AAAA, One)\r\n"), Utf8},
        {"caf\xC3\xA9\r", QStringLiteral("caf\u00E9\r"), Utf8}, // UTF-8, CR kept
        {"caf\x8E \xDB\n", QStringLiteral("caf\u00E9 \u20AC\n"), MacRoman}, // not UTF-8: Mac Roman
        {"a\xC3(b", QStringLiteral("a\u221A(b"), MacRoman}, // a character cut by a plain byte
        {"\xEF\xBB\xBFx", QStringLiteral("\uFEFFx"), Utf8}, // a byte order mark is kept
        {"", QString(), Utf8},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const DocumentText::Contents decoded = decodedBothWays(dir, c.bytes);
        EXPECT_EQ(decoded.text, c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(decoded.encoding, c.encoding) << c.bytes.toHex().constData();
        EXPECT_EQ(DocumentText::decode(c.bytes), c.text);
    }
}

// Long texts are read and decoded a stretch at a time: characters of two to
// four bytes across a stretch's end decode whole, and a bad byte anywhere, a
// cut character at the very end or a run of continuation bytes make the whole
// text Mac Roman.
TEST(DocumentText, LongTextsAreUtf8OnlyWhenEveryCharacterIs)
{
    QTemporaryDir dir;
    const auto isUtf8 = [&dir](const QByteArray &bytes) {
        const DocumentText::Contents decoded = decodedBothWays(dir, bytes);
        const bool utf8 = decoded.encoding == DocumentText::Encoding::Utf8;
        EXPECT_TRUE(decoded.text == (utf8 ? QString::fromUtf8(bytes) : MacRoman::decode(bytes)));
        return utf8;
    };
    const QByteArray euro = "\xE2\x82\xAC"; // three bytes
    const QByteArray emoji = "\xF0\x9F\x98\x80"; // four bytes
    for (const QByteArray &c : {QByteArray("\xC3\xA9"), euro, emoji}) {
        for (int shift = 0; shift < 4; ++shift) {
            QByteArray text = QByteArray((1 << 16) - shift, 'a') + c + QByteArray((1 << 16) + 7, 'b') + c;
            EXPECT_TRUE(isUtf8(text)) << c.toHex().constData() << " shift " << shift;
            EXPECT_FALSE(isUtf8(text.left(text.size() - 1))) << "cut at the end";
            QByteArray bad = text;
            bad[(1 << 16) - shift + c.size() - 1] = 'x'; // the character loses its last byte
            EXPECT_FALSE(isUtf8(bad)) << c.toHex().constData() << " shift " << shift;
        }
    }
    EXPECT_FALSE(isUtf8(QByteArray((1 << 16) - 2, 'a') + QByteArray(9, '\x80') + "z"));
    EXPECT_FALSE(isUtf8(QByteArray(3 << 16, 'a') + "\xED\xA0\x80")) << "a lone surrogate";
    EXPECT_TRUE(isUtf8(QByteArray(3 << 16, 'a')));
}

// A file of the kernel's reports no size, yet holds text: it is read to its end.
TEST(DocumentText, AFileIsReadToItsEndWhateverSizeItReports)
{
    QFile version(QStringLiteral("/proc/version"));
    ASSERT_TRUE(version.open(QIODevice::ReadOnly));
    const QByteArray expected = version.readAll();
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(DocumentText::readBytes(version.fileName()), expected);
    EXPECT_EQ(DocumentText::read(version.fileName()), QString::fromUtf8(expected));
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
    bool written = true;
    {
        const orvane::test::FileSizeLimit limit(4096);
        written = DocumentText::write(kept, QString(100000, QLatin1Char('x')), DocumentText::Encoding::Utf8, &partly);
    }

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
