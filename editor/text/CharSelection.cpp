/*
 * Builds coloured marks with LosesFocus set, and leaves the comparison with another range to
 * RangeOverlap, passing this mark first.
 */
#include "editor/text/CharSelection.h"

#include "editor/text/RangeOverlap.h"

CharSelection::CharSelection(int32_t offset, int32_t length, int32_t startLine, int32_t endLine, QRgb color)
    : DataRange(offset, length), StartLine(startLine), EndLine(endLine), SelectionColor(color), LosesFocus(true)
{
}

int32_t CharSelection::OverlapsSelection(const DataRange &other) const
{
    return RangeOverlap::code(*this, other);
}
