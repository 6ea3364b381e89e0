#include "editor/control/BracketMatcher.h"
#include "editor/text/GapBuffer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A buffer holding `text` with its gap placed at `gapAt`, so that a search
// crosses from the run before the gap to the run after it.
std::unique_ptr<GapBuffer> over(const QString &text, int gapAt = 0)
{
    auto buffer = std::make_unique<GapBuffer>();
    buffer->setText(text);
    buffer->insert(gapAt, QStringLiteral("#"));
    buffer->remove(gapAt, 1);
    return buffer;
}

} // namespace

TEST(BracketMatcher, FindsTheOpeningPartnerCountingOnlyItsPair)
{
    struct Case {
        const char *text;
        const char *closing;
        int offset;
        int expected;
    };
    const Case cases[] = {
        {"(a(b)c)", ")", 6, 0}, // the inner pair raises and lowers the depth
        {"(])", ")", 2, 0}, // a bracket of another pair is ignored
        {")", ")", 0, -1}, // nothing before it
        {"))", ")", 1, -1}, // only closing brackets before it
        {"{x[y]}", "}", 5, 0}, {"(a", "(", 2, -1}, // an opening bracket has no opening partner
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        for (int gap = 0; gap <= text.size(); ++gap) {
            QString opening;
            EXPECT_EQ(
                BracketMatcher::PreviousBlockChar(*over(text, gap), QString::fromLatin1(c.closing), c.offset, opening),
                c.expected)
                << c.text << " gap at " << gap;
        }
    }
    QString opening = QStringLiteral("stale");
    BracketMatcher::PreviousBlockChar(*over(QStringLiteral("[]")), QStringLiteral("]"), 1, opening);
    EXPECT_EQ(opening, QStringLiteral("["));
    BracketMatcher::PreviousBlockChar(*over(QStringLiteral("x")), QStringLiteral("x"), 1, opening);
    EXPECT_TRUE(opening.isEmpty());
}

TEST(BracketMatcher, FindsTheClosingPartnerForward)
{
    struct Case {
        const char *text;
        const char *opening;
        int offset;
        int end;
        int expected;
    };
    const Case cases[] = {
        {"(a(b)c)", "(", 0, -1, 6},
        {"(a(b)c)", "(", 2, -1, 4},
        {"[(]", "[", 0, -1, 2},
        {"(", "(", 0, -1, -1}, // typed at the end of the document
        {"((x)", "(", 0, -1, -1},
        // A bounded search sees nothing at or past its end.
        {"(a(b)c)", "(", 0, 6, -1},
        {"(a(b)c)", "(", 0, 7, 6},
        {"(a)", "(", 0, 99, 2},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        for (int gap = 0; gap <= text.size(); ++gap) {
            QString closing;
            EXPECT_EQ(BracketMatcher::NextBlockChar(
                          *over(text, gap), QString::fromLatin1(c.opening), c.offset, closing, c.end),
                c.expected)
                << c.text << " end " << c.end << " gap at " << gap;
        }
    }
}

TEST(BracketMatcher, RecognisesBracketCharacters)
{
    EXPECT_FALSE(BracketMatcher::IsBlockChar(QString()));
    EXPECT_TRUE(BracketMatcher::IsBlockChar(QStringLiteral("x{")));
    EXPECT_FALSE(BracketMatcher::IsBlockChar(QStringLiteral("<a>")));
}
