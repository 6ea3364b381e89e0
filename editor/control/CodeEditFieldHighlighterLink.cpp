#include "editor/control/CodeEditField.h"

#include "editor/syntax/LineHighlighter.h"
#include "editor/text/MessageCenter.h"

// The highlighter is made on first read, over the control's definition,
// pending line ranges, buffer and line table (read in that order, so a fresh
// control makes them in that order too). Making it starts its first run.
LineHighlighter* CodeEditField::highlighter()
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
    LineHighlighter* hl = highlighter();
    if (hl->isRunning())
        hl->kill();
}

void CodeEditField::setHighlighterDefinition(const std::shared_ptr<HighlightDefinition>& definition)
{
    highlighter()->definition = definition;
}

bool CodeEditField::isHighlighterSender(const void* sender)
{
    return sender == highlighter();
}

void CodeEditField::highlightLineNow(int line)
{
    mHighlighter->HighlightLine(line, nullptr);
}

void CodeEditField::startHighlighter()
{
    highlighter()->start();
}
