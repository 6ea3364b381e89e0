#include "editor/control/CodeEditField.h"

#include "editor/syntax/LineHighlighter.h"
#include "editor/text/LineManager.h"
#include "editor/text/MessageCenter.h"
#include "editor/text/TextLine.h"

#include <QTimer>

// The highlighter is made on first read, over the control's definition,
// pending line ranges, buffer and line table (read in that order, so a fresh
// control makes them in that order too). Making it starts its first run.
LineHighlighter *CodeEditField::highlighter()
{
    if (!mHighlighter) {
        auto definition = SyntaxDefinition();
        modifiedLines();
        TextStorage();
        lines();
        mHighlighter = std::make_shared<LineHighlighter>(this, definition, mModifiedlines, mTextstorage, mLines);
        MessageCenter::registerForMessage(this, mHighlighter.get());
    }
    return mHighlighter.get();
}

void CodeEditField::setHighlighter(std::shared_ptr<LineHighlighter> value)
{
    mHighlighter = std::move(value);
}

bool CodeEditField::highlighterRunning()
{
    return mHighlighter && mHighlighter->isRunning();
}

// Reading the highlighter makes one on a fresh control, as loading a text does.
void CodeEditField::stopHighlighter()
{
    LineHighlighter *hl = highlighter();
    if (hl->isRunning())
        hl->kill();
}

void CodeEditField::setHighlighterDefinition(const std::shared_ptr<HighlightDefinition> &definition)
{
    highlighter()->definition = definition;
}

bool CodeEditField::isHighlighterSender(const void *sender)
{
    return sender == highlighter();
}

void CodeEditField::redrawSoon()
{
    if (redrawQueued)
        return;
    redrawQueued = true;
    QTimer::singleShot(0, this, [this] {
        redrawQueued = false;
        // The pass that followed the edit may have painted the lines already.
        if (invalidLines().isEmpty() && !fullRefresh)
            return;
        // The caret keeps the phase it has: this pass is not a blink.
        caretPhaseKept = true;
        Redraw(false);
        caretPhaseKept = false;
    });
}

// A line is coloured at once only from a coloured line above: the end context
// of a line that waits for its colours (rebuilt by the same edit) says nothing
// yet, and the wrong colours would run on down the document until the
// highlighter reached that line.
void CodeEditField::highlightLineNow(int line)
{
    // Colouring costs time in proportion to the line: a long one would hold
    // the key for as long. It keeps its colours until the job's slices reach it.
    const LineManager *table = lines();
    if (line >= 0 && line < table->Count() && table->lineLength(line) > LineHighlighter::kLongLineLength)
        return;
    if (mHighlighter->definition && line > 0 && !table->lineIsColoured(line - 1))
        return;
    mHighlighter->HighlightLine(line, nullptr);
}

// An edit that rebuilds lines (a selection deleted or replaced, a Return)
// leaves them without colours until the highlighter reaches them, while typed
// text keeps the old colours meanwhile. The first and the last edited line are
// coloured now where they have none, which spares the user a plain flash.
void CodeEditField::colourEditedLinesNow(int from, int to)
{
    if (!mHighlighter || !mHighlighter->definition || !highlighterRunning())
        return;
    LineManager *table = lines();
    const auto colourNow = [&](int line) {
        const TextLine *edited = table->getLine(line);
        if (!edited || edited->isHighlighted() || edited->length() == 0)
            return;
        highlightLineNow(line);
        InvalidateLine(line);
    };
    const int first = table->getLineNumberForOffset(from, 0);
    const int last = table->getLineNumberForOffset(to, 0);
    colourNow(first);
    if (last != first)
        colourNow(last);
}

void CodeEditField::startHighlighter()
{
    highlighter()->start();
}
