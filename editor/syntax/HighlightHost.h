#pragma once

class ModifiedLineRange;

// What the background highlighter needs of its editor control. The control
// implements it; the highlighter holds it weakly (see LineHighlighter).
class HighlightHost
{
public:
    virtual ~HighlightHost() = default;
    // The lines drawn by the last paint; the paint resets its walk when they change.
    virtual ModifiedLineRange *VisibleLineRange() = 0;
    // Records the line for repainting (negative: the whole control); paints nothing.
    virtual void InvalidateLine(int line) = 0;
};
