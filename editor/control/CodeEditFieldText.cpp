#include "editor/control/CodeEditField.h"

#include <algorithm>

#include "editor/control/UndoManager.h"
#include "editor/syntax/LineHighlighter.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/ModifiedLineRange.h"
#include "editor/text/ModifiedLineRangeManager.h"
#include "editor/text/TextLine.h"

QString CodeEditField::Text()
{
    GapBuffer *buffer = TextStorage();
    return buffer->getText(0, buffer->Length());
}

QString CodeEditField::TextRange(int offset, int length)
{
    GapBuffer *buffer = TextStorage();
    offset = std::clamp(offset, 0, buffer->Length());
    return buffer->getText(offset, std::min(length, buffer->Length() - offset));
}

// Replaces the whole document. The order matters: the highlighter stops before
// the buffer and the line table change under it, the undo history is empty
// before TextChanged lets the owner ask IsDirty, and nothing paints until the
// single Redraw at the end.
void CodeEditField::setText(const QString &value)
{
    loadingDocument = true;
    setIgnoreRepaint(true);
    mCaretline = 0;
    changeSelection(0, 0, false);
    stopHighlighter();
    UndoMgr()->Reset();
    modifiedLines()->Clear();
    GapBuffer *buffer = TextStorage();
    cancelPartnerSearch();
    dropWidthIndexes();
    freezePrimarySelection();
    buffer->setText(value);
    lines()->setText(buffer->Length());
    raise(onTextChanged);
    // Without a definition no line waits for the highlighter, but a long one
    // is cut into words and blanks by it, a stretch per slice: at once it
    // would hold the load for as long as the line.
    const int longest = lines()->LongestLineIdx();
    if (!SyntaxDefinition() && longest >= 0 && lines()->lineLength(longest) > LineHighlighter::kLongLineLength)
        modifiedLines()->AddRange(std::make_shared<ModifiedLineRange>(longest, 1));
    Highlight();
    colourFirstScreen();
    InvalidateAllLines();
    setIgnoreRepaint(false);
    loadingDocument = false;
    Redraw(false);
}

// A new text's first paint comes out coloured: the lines it will show are
// coloured now rather than in the job's first slices, which would paint the
// screen twice.
void CodeEditField::colourFirstScreen()
{
    if (!SyntaxDefinition() || !highlighterRunning())
        return;
    ModifiedLineRange *visible = VisibleLineRange();
    visible->setOffset(
        EnableLineFoldings() ? lines()->getNumberOfLinesNeededToView(ScrollPosition()) : ScrollPosition());
    visible->ResetIndex();
    visible->setLength(MaxVisibleLines() + 1);
    constexpr qint64 kBudgetNs = 50'000'000;
    highlighter()->colourScreenNow(kBudgetNs);
}

QString CodeEditField::SelText()
{
    return TextStorage()->getText(SelStart(), SelLength());
}

void CodeEditField::setSelText(const QString &value)
{
    // An assignment is an undo step of its own and ends the typing group.
    CurrentEventID = 0;
    Replace(SelStart(), SelLength(), value, -1);
}

void CodeEditField::setSelStart(int value)
{
    changeSelection(value, 0, false);
    Redraw(false);
}

void CodeEditField::setSelLength(int value)
{
    changeSelection(SelStart(), value, false);
    Redraw(false);
}

void CodeEditField::setCaretPos(int value)
{
    if (value != mCaretPos)
        changeSelection(value, 0, false);
}

int CodeEditField::TextLength()
{
    return TextStorage()->Length();
}

void CodeEditField::setSyntaxDefinition(std::shared_ptr<HighlightDefinition> value)
{
    mSyntaxDefinition = value;
    lines()->unfoldAll();
    InvalidateAllLines();
    // Symbols and kept colouring belong to the old definition.
    lines()->forgetColouring();
    modifiedLines()->Clear();
    stopHighlighter();
    setHighlighterDefinition(value);
    lines()->MarkAllLinesAsChanged();
    VisibleLineRange()->setLength(-1);
    Highlight();
    if (!value)
        raise(onHighlightingComplete);
}

QString CodeEditField::Stats()
{
    return TextStorage()->Stats() + QLatin1Char('\n') + QStringLiteral("Last keydown (ms): ")
           + QString::number(keyDownTime / 1000) + QStringLiteral(", last redraw (ms): ")
           + QString::number(redrawTime / 1000) + QStringLiteral(" Sel start: ") + QString::number(SelStart())
           + QStringLiteral(", Sel length: ") + QString::number(SelLength()) + QStringLiteral(", CaretPos:")
           + QString::number(CaretPos());
}

QString CodeEditField::GetLine(int lineIndex)
{
    TextLine *line = lines()->getLine(lineIndex);
    if (!line)
        return QString();
    return TextStorage()->getText(line->offset(), line->length());
}

int CodeEditField::CharPosAtLineNum(int lineIndex)
{
    TextLine *line = lines()->getLine(lineIndex);
    return line ? line->offset() : -1;
}

int CodeEditField::LineNumAtCharPos(int offset)
{
    return lines()->getLineNumberForOffset(offset, 0);
}

void CodeEditField::AppendText(const QString &text)
{
    Insert(TextLength(), text);
}

int CodeEditField::LineCount()
{
    return lines()->Count();
}
