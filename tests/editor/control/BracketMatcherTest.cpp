#include "editor/control/BracketMatcher.h"

#include <gtest/gtest.h>

namespace {

BracketMatcher::CharAt over(const QString &text)
{
    return [text](int i) { return char32_t(text.at(i).unicode()); };
}

} // namespace

TEST(BracketMatcher, FindsTheOpeningPartnerCountingOnlyItsPair)
{
    struct Case { const char *text; const char *closing; int offset; int expected; };
    const Case cases[] = {
        {"(a(b)c)", ")", 6, 0},   // the inner pair raises and lowers the depth
        {"(])", ")", 2, 0},       // a bracket of another pair is ignored
        {")", ")", 0, -1},        // nothing before it
        {"))", ")", 1, -1},       // only closing brackets before it
        {"{x[y]}", "}", 5, 0},
        {"(a", "(", 2, -1},       // an opening bracket has no opening partner
    };
    for (const auto &c : cases) {
        QString opening;
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(BracketMatcher::PreviousBlockChar(over(text), QString::fromLatin1(c.closing),
                                                    c.offset, opening),
                  c.expected) << c.text;
    }
    QString opening = QStringLiteral("stale");
    BracketMatcher::PreviousBlockChar(over(QStringLiteral("[]")), QStringLiteral("]"), 1, opening);
    EXPECT_EQ(opening, QStringLiteral("["));
    BracketMatcher::PreviousBlockChar(over(QStringLiteral("x")), QStringLiteral("x"), 1, opening);
    EXPECT_TRUE(opening.isEmpty());
}

TEST(BracketMatcher, FindsTheClosingPartnerForward)
{
    struct Case { const char *text; const char *opening; int offset; int expected; };
    const Case cases[] = {
        {"(a(b)c)", "(", 0, 6}, {"(a(b)c)", "(", 2, 4}, {"[(]", "[", 0, 2},
        {"(", "(", 0, -1},       // typed at the end of the document
        {"((x)", "(", 0, -1},
    };
    for (const auto &c : cases) {
        QString closing;
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(BracketMatcher::NextBlockChar(over(text), int(text.size()),
                                                QString::fromLatin1(c.opening), c.offset, closing),
                  c.expected) << c.text;
        // The same search over the text after the bracket in two runs, split
        // anywhere (as a gap buffer's gap splits it).
        const std::u32string after = text.mid(c.offset + 1).toStdU32String();
        for (size_t split = 0; split <= after.size(); ++split) {
            const std::u32string_view all(after);
            EXPECT_EQ(BracketMatcher::NextBlockChar(all.substr(0, split), all.substr(split),
                                                    QString::fromLatin1(c.opening), c.offset, closing),
                      c.expected) << c.text << " split " << split;
        }
    }
}

TEST(BracketMatcher, RecognisesBracketCharacters)
{
    EXPECT_FALSE(BracketMatcher::IsBlockChar(QString()));
    EXPECT_TRUE(BracketMatcher::IsBlockChar(QStringLiteral("x{")));
    EXPECT_FALSE(BracketMatcher::IsBlockChar(QStringLiteral("<a>")));
}
