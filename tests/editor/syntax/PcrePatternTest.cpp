/*
 * Compares PcrePattern's direct matching with QRegularExpression on pseudo-random texts. Each
 * pattern is built in both forms under four option sets, then run on 40 generated texts from every
 * offset, with and without the UTF-16 check. Outcomes, group counts and group positions must
 * agree, unless the direct matcher declines to answer, which is accepted only for malformed text
 * or an offset inside a surrogate pair. Counters gathered on the way show at the end that
 * matching, invalid and unanswered cases really occurred.
 */
#include "editor/syntax/PcrePattern.h"
#include "editor/syntax/HighlightDefinition.h"
#include "editor/syntax/RegexScanner.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Advances the caller's seed, relying on unsigned wraparound, and returns its upper 16 bits, since
// the low bits of such a generator repeat with short periods. Results lie between 0 and 65535.
quint32 next(quint32 &seed)
{
    seed = seed * 1103515245 + 12345;
    return seed >> 16;
}

bool validUtf16(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by a low one is skipped as a unit. A high one at the end of
        // the text fails the bounds test and falls through to the rejection below.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return false;
    }
    return true;
}

} // namespace

// Direct matching must give QRegularExpression's answer, group for group, for
// every pattern, option, text and offset it answers at all; and it answers
// everything but texts that are not valid UTF-16 and offsets inside a pair.
TEST(PcrePattern, MatchesAsQRegularExpression)
{
    // Several patterns look behind the offset: on "(ab" from offset 1, the lookbehind for "(" must
    // still see the character at index 0. Others, such as "x*" and "a|", can match without
    // consuming anything.
    QStringList patterns = {
        R"(\bab\b)",
        "a+",
        "[a-c]x?",
        R"((?<=\()\w+)",
        R"((?<=\bab )c)",
        R"(\d+)",
        "x*",
        "(?:ab|a)c",
        "[^ab ]",
        "(q)(r)?(s)?",
        "(a)|(b)",
        R"((?=b)\w)",
        "(?!a)b",
        R"(\Bb)",
        "^a",
        "c$",
        "é+",
        R"(\x{1F600})",
        ".",
        "(?i:ab)",
        R"(\b(ab|Ab|AB|cd|k)\b)",
        HighlightContext::WhitespacePattern,
        R"("(?:[^"\\]|\\.)*")",
        "(?<n>z)",
        R"((a)\1)",
        R"(/\*)",
        "[[:digit:]]+",
        "k",
        R"(\w{2,})",
        R"(\p{L}+)",
        R"(\s+)",
        "(?:)",
        R"(\G(?:((?<=\()(?<=\bab \(|Foo\()[\w.]+)))",
        R"(\G(?:(\b0[xX][0-9A-Fa-f]+\b|\b[0-9]+\b)))",
        "a|",
    };
    // The shipped definitions' joined patterns and block markers.
    HighlightDefinition def;
    // Must succeed before the marker lists are read, as first() needs a non-empty list.
    ASSERT_TRUE(def.loadFromXml(QFileInfo(QStringLiteral(ORVANE_RESOURCES_DIR "/Definitions/Bracketdef.xml"))));
    patterns << def.searchPattern() << def.symbolPattern() << def.blockStartMarkers().first().first
             << def.blockEndMarkers().first();

    // The pieces are chosen to hit the patterns: the Kelvin sign U+212A folds to "k" when case is
    // ignored, and "(ab" feeds the lookbehinds. The two lone surrogates make a text invalid unless
    // the high one happens to land right before the low one.
    const QStringList alphabet
        = {"a", "b", "c", " ", "(", ")", "x", "A", "B", "K", "\u212A", "k", "é", "É", "_", "1", "0", "\"", "\\", "/",
            "*", "\t", "\r\n", "\r", "q", "r", "s", "z", "{", "}", QString::fromUtf8("\xF0\x9F\x98\x80"),
            QString(QChar(0xD800)), QString(QChar(0xDC00)), "Foo", "ab", "ab c", "(ab", "0x1F", "Name (", "//"};
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    quint32 seed = 77;
    int matched = 0, unanswered = 0, invalidTexts = 0;
    for (const QString &pattern : std::as_const(patterns)) {
        for (int options = 0; options < 4; ++options) {
            // Bit 0 selects case sensitivity and bit 1 dotAll, so options 3 turns on both.
            const bool caseSensitive = options & 1, dotAll = options & 2;
            const QRegularExpression regex = RegexScanner::compile(pattern, caseSensitive, dotAll);
            const PcrePattern direct(pattern, caseSensitive, dotAll);
            ASSERT_TRUE(direct.isValid()) << pattern.toStdString();
            for (int t = 0; t < 40; ++t) {
                QString text;
                // Counts pieces, not characters: 0 to 19 of them, where 0 leaves the text empty.
                const int length = int(next(seed) % 20);
                for (int i = 0; i < length; ++i)
                    text += alphabet[qsizetype(next(seed) % alphabet.size())];
                const bool valid = validUtf16(text);
                invalidTexts += !valid;
                // Includes the end of the text, where empty matches are possible, and one position
                // past it.
                for (qsizetype offset = 0; offset <= text.size() + 1; ++offset) {
                    // With a pair at indexes 0 and 1, offset 1 is inside it.
                    const bool insidePair = offset > 0 && offset < text.size() && text.at(offset).isLowSurrogate()
                                            && text.at(offset - 1).isHighSurrogate();
                    for (const bool check : {true, false}) {
                        if (!check && (!valid || insidePair))
                            continue; // the engine's behaviour is undefined there, and never asked for
                        PcrePattern::Groups groups;
                        const PcrePattern::Outcome outcome = direct.match(text, offset, check, groups);
                        const QRegularExpressionMatch m = regex.match(text, offset, QRegularExpression::NormalMatch,
                            check ? QRegularExpression::NoMatchOption
                                  : QRegularExpression::DontCheckSubjectStringMatchOption);
                        const std::string where = pattern.toStdString() + " on \"" + text.toStdString() + "\" from "
                                                  + std::to_string(offset) + " options " + std::to_string(options)
                                                  + (check ? " checked" : "");
                        if (outcome == PcrePattern::Unanswered) {
                            ++unanswered;
                            // Unchecked runs reach this point only with valid text and a proper
                            // offset, so for them any refusal is a failure.
                            EXPECT_TRUE(!valid || insidePair) << where;
                            continue;
                        }
                        ASSERT_EQ(outcome == PcrePattern::Matched, m.hasMatch()) << where;
                        if (!m.hasMatch())
                            continue;
                        ++matched;
                        // The count includes group 0 and stops at the last group that took part:
                        // "(q)(r)?(s)?" on "q" gives 2.
                        ASSERT_EQ(groups.count, m.lastCapturedIndex() + 1) << where;
                        // Goes one past the last group, where the start must read -1 and the
                        // length 0. The same holds for a skipped group in between, as group 1 of
                        // "(a)|(b)" on "b".
                        for (int g = 0; g <= m.lastCapturedIndex() + 1; ++g) {
                            EXPECT_EQ(groups.start(g), m.capturedStart(g)) << where << " group " << g;
                            EXPECT_EQ(groups.length(g), qMax<qsizetype>(0, m.capturedLength(g)))
                                << where << " group " << g;
                        }
                    }
                }
            }
        }
    }
    // Guards against a run that passes because hardly anything was compared.
    EXPECT_GT(matched, 10000);
    EXPECT_GT(invalidTexts, 100);
    EXPECT_GT(unanswered, 0);

    PcrePattern::Groups groups;
    // A pattern that does not compile reports Unanswered, not a failed match.
    EXPECT_EQ(PcrePattern("(", true, false).match("(", 0, true, groups), PcrePattern::Unanswered);
}
