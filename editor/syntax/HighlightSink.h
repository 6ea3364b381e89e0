#pragma once

#include <QRgb>

// Where colouring a line puts its output: styled runs and placeholder marks,
// offsets and lengths in characters from the start of the line. A placeholder
// is one run of kind 4 that also goes into the line's list of placeholders.
class HighlightSink
{
public:
    enum RunType { Word = 0, Space = 1, Tab = 2, EndOfLine = 3, Placeholder = 4 };

    virtual ~HighlightSink() = default;
    virtual void addRun(
        int offset, int length, int type, QRgb textColor, QRgb backgroundColor, bool bold, bool italic, bool underline)
        = 0;
    // `count` runs of one character each from `offset` on (a stretch of blanks).
    virtual void addOneCharacterRuns(
        int offset, int count, int type, QRgb textColor, QRgb backgroundColor, bool bold, bool italic, bool underline)
    {
        for (int i = 0; i < count; ++i)
            addRun(offset + i, 1, type, textColor, backgroundColor, bold, italic, underline);
    }
    virtual void addPlaceholder(int offset, int length, int labelOffset, int labelLength, QRgb textColor,
        QRgb backgroundColor, bool bold, bool italic, bool underline)
        = 0;
};
