// Bracket matching: the partner of a typed or stepped-over bracket is marked
// for the next paint, as a flash (mode 0) or a one-character colour mark.
#include "CodeEditField.h"

#include "editor/control/BracketMatcher.h"
#include "editor/text/CharSelection.h"
#include "editor/text/GapBuffer.h"

#include <QApplication>

namespace {

BracketMatcher::CharAt reader(GapBuffer *storage)
{
    return [storage](int offset) { return storage->codeAt(offset); };
}

} // namespace

bool CodeEditField::IsBlockChar(const QString &text) { return BracketMatcher::IsBlockChar(text); }

int CodeEditField::PreviousBlockChar(const QString &closing, int offset, QString &opening)
{
    return BracketMatcher::PreviousBlockChar(reader(TextStorage()), closing,
                                             std::min(offset, TextLength()), opening);
}

int CodeEditField::NextBlockChar(const QString &opening, int offset, QString &closing)
{
    const int from = std::max(offset + 1, 0);
    const auto [first, second] = TextStorage()->chunks(from, TextLength() - from);
    return BracketMatcher::NextBlockChar(first, second, opening, offset, closing);
}

void CodeEditField::HighlightOpeningBlock(const QString &closing, int offset)
{
    QString opening;
    const int partner = PreviousBlockChar(closing, offset, opening);
    if (partner < 0) {
        QApplication::beep();
        return;
    }
    markMatchingBracket(partner);
    raise(onBlockCharsMatched, opening, partner, closing, offset);
}

void CodeEditField::HighlightClosingBlock(const QString &opening, int offset)
{
    QString closing;
    const int partner = NextBlockChar(opening, offset, closing);
    if (partner < 0)
        return;
    markMatchingBracket(partner);
    raise(onBlockCharsMatched, opening, offset, closing, partner);
}

void CodeEditField::markMatchingBracket(int partner)
{
    if (HighlightMatchingBracketsMode != 0) {
        const int line = LineNumAtCharPos(partner);
        MatchingBlockHighlight = std::make_shared<CharSelection>(partner, 1, line, line,
                                                                 BracketHighlightColor.rgb() & 0xFFFFFF);
        InvalidateLine(line);
    } else {
        XYAtCharPos(partner, blockBeginPosX, blockBeginPosY);
    }
}
