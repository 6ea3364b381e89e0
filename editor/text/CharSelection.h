#pragma once

#include "editor/text/DataRange.h"

#include <QRgb>

// A coloured mark over document characters, with the first and last line it touches.
class CharSelection : public DataRange
{
public:
    CharSelection() = default;
    CharSelection(int32_t offset, int32_t length) : DataRange(offset, length) { }
    // Sets LosesFocus; Rounded stays false.
    CharSelection(int32_t offset, int32_t length, int32_t startLine, int32_t endLine, QRgb color);

    // Overlap code of this mark (A) against `other` (B):
    // 7 same, 3 A is B's tail, 6 A is B's shorter head, 1 B starts inside A and ends with or after it,
    // 4 A starts inside B and ends after it, 2 A inside B, 5 B inside A, 0 no common character.
    int32_t OverlapsSelection(const DataRange &other) const;
    // StartLine <= line <= EndLine.
    bool IsLineIndexInRange(int32_t line) const { return StartLine <= line && line <= EndLine; }

    int32_t StartLine = 0;
    int32_t EndLine = 0;
    QRgb SelectionColor = 0;
    bool LosesFocus = false;
    bool Rounded = false;
};
