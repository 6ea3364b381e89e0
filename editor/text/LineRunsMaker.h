#pragma once

class HighlightContext;
class TextLine;

// Gives a line back the colour runs the line table let go of. A line coloured
// while no record of it was asked for keeps only what the lines after it and
// the folding need (its end context and block marks); its runs are made again
// when something asks for the line, from the context the line above ends in.
// Colouring is a pure function of definition, text and starting context, so
// they come back as they were.
class LineRunsMaker
{
public:
    virtual ~LineRunsMaker() = default;
    // Fills `line`'s runs (geometry current) as colouring from `start` makes
    // them, leaving its context, marks and symbols alone; false when it cannot
    // (the colouring that was dropped was made with another definition).
    virtual bool remakeRuns(TextLine &line, HighlightContext *start, const void *madeWith) = 0;
};
