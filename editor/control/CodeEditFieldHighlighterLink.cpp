#include "editor/control/CodeEditField.h"

// The document services' view of the background highlighter. Until the
// highlighter exists the control has none: nothing runs, nothing is sent.

bool CodeEditField::highlighterRunning()
{
    return false;
}

void CodeEditField::stopHighlighter() {}

void CodeEditField::setHighlighterDefinition(const std::shared_ptr<HighlightDefinition>&) {}

bool CodeEditField::isHighlighterSender(const void*)
{
    return false;
}

void CodeEditField::highlightLineNow(int) {}
