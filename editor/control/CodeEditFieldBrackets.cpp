// Bracket matching: the partner of a typed or stepped-over bracket is marked
// for the next paint, as a flash (mode 0) or a one-character colour mark.
#include "CodeEditField.h"

#include "editor/control/BracketMatcher.h"
#include "editor/text/CharSelection.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>

bool CodeEditField::IsBlockChar(const QString &text)
{
    return BracketMatcher::IsBlockChar(text);
}

int CodeEditField::PreviousBlockChar(const QString &closing, int offset, QString &opening)
{
    return BracketMatcher::PreviousBlockChar(*TextStorage(), closing, offset, opening);
}

int CodeEditField::NextBlockChar(const QString &opening, int offset, QString &closing)
{
    return BracketMatcher::NextBlockChar(*TextStorage(), opening, offset, closing);
}

void CodeEditField::HighlightOpeningBlock(const QString &closing, int offset)
{
    QString opening;
    const auto scan = BracketMatcher::searchBefore(*TextStorage(), closing, offset, opening);
    startPartnerSearch(scan, opening, closing, offset);
}

void CodeEditField::HighlightClosingBlock(const QString &opening, int offset)
{
    // An opening bracket without partner is silent, so when no one listens for
    // the match the search may stop where a mark could no longer be seen: on a
    // balanced document an unmatched "(" would otherwise count brackets to the
    // end of the text on every keystroke.
    int end = -1;
    if (!onBlockCharsMatched && isVisible()) {
        const int last = lastLineAMarkCanShow(LineNumAtCharPos(offset));
        if (last + 1 < LineCount())
            end = CharPosAtLineNum(last + 1);
    }
    QString closing;
    const auto scan = BracketMatcher::searchAfter(*TextStorage(), opening, offset, closing, end);
    startPartnerSearch(scan, opening, closing, offset);
}

// A bracket on a long line may have its partner millions of characters away,
// or none: the key handler scans the first stretch, and the event loop the
// rest, so that a keystroke costs the same on any line.
void CodeEditField::startPartnerSearch(
    const BracketMatcher::Search &scan, const QString &opening, const QString &closing, int offset)
{
    cancelPartnerSearch();
    partnerSearch = PartnerSearch {scan, opening, closing, offset};
    partnerSearchSlice();
}

void CodeEditField::partnerSearchSlice()
{
    if (!partnerSearch) {
        cancelPartnerSearch();
        return;
    }
    const bool deferred = partnerSearchTimer && partnerSearchTimer->isActive();
    if (!partnerSearch->scan.step(*TextStorage(), partnerSearchStretch)) {
        if (!partnerSearchTimer) {
            partnerSearchTimer = new QTimer(this);
            partnerSearchTimer->setInterval(0);
            connect(partnerSearchTimer, &QTimer::timeout, this, [this] { partnerSearchSlice(); });
        }
        if (!deferred)
            partnerSearchTimer->start();
        return;
    }
    // Ended before the mark and the listener run, which may edit or search again.
    const PartnerSearch done = std::move(*partnerSearch);
    cancelPartnerSearch();
    const int partner = done.scan.found;
    if (partner < 0) {
        // A closing bracket without partner is a mistake worth a sound; an
        // opening one is usually typed before its partner.
        if (!done.scan.forward)
            QApplication::beep();
        return;
    }
    markMatchingBracket(partner);
    if (done.scan.forward)
        raise(onBlockCharsMatched, done.opening, done.offset, done.closing, partner);
    else
        raise(onBlockCharsMatched, done.opening, partner, done.closing, done.offset);
    // Found after the key handler's paint: shown by a pass of its own.
    if (deferred)
        Redraw(false);
}

void CodeEditField::cancelPartnerSearch()
{
    partnerSearch.reset();
    if (partnerSearchTimer)
        partnerSearchTimer->stop();
}

void CodeEditField::markMatchingBracket(int partner)
{
    if (HighlightMatchingBracketsMode != 0) {
        const int line = LineNumAtCharPos(partner);
        MatchingBlockHighlight
            = std::make_shared<CharSelection>(partner, 1, line, line, BracketHighlightColor.rgb() & 0xFFFFFF);
        InvalidateLine(line);
    } else {
        XYAtCharPos(partner, blockBeginPosX, blockBeginPosY);
    }
}

int CodeEditField::lastLineAMarkCanShow(int line)
{
    LineManager *table = lines();
    const int count = table->Count();
    // Rows of the control or of its screen, whichever holds more, so that a
    // resize before the next pass cannot bring a row into view unsearched.
    int height = this->height();
    if (QScreen *s = screen())
        height = std::max(height, s->geometry().height());
    const int rows = height / std::max(TextHeight(), 1) + 2;
    // `rows` visible rows down from `from`, stepping over folded lines.
    const auto below = [&](int from) {
        if (table->invisibleLines() == 0)
            return std::min(count - 1, from + rows);
        int l = std::clamp(from, 0, count - 1);
        for (int i = 0; i < rows && l < count - 1; ++i)
            l = table->nextVisibleLine(l + 1);
        return l;
    };
    const int top = EnableLineFoldings() ? table->getNumberOfLinesNeededToView(ScrollPosition()) : ScrollPosition();
    return std::max(below(top), below(line));
}
