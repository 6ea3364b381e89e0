#pragma once

#include <QRgb>
#include <cstdint>

// How a coloured run looks: text colour, background (0 = none) and font style.
// Runs store a small index into one table of the styles in use, so a run costs
// a byte or two where the style itself takes twelve. Indices are never reused
// or freed; a document has a few dozen styles. Event-loop thread only.
class RunStyle
{
public:
    QRgb textColor = 0;
    QRgb backgroundColor = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool hasBackgroundColor() const { return backgroundColor != 0; }
    bool operator==(const RunStyle &) const = default;

    // The index of this style in the table, added on first use.
    static uint32_t intern(QRgb textColor, QRgb backgroundColor, bool bold, bool italic, bool underline);
    // The style at an index intern() returned.
    static const RunStyle &at(uint32_t index);
};
