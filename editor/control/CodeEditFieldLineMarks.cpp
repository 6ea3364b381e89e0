// Line marks: per-line gutter icons, the changed-since-saved marks and the
// persistent coloured character ranges painted behind the text.
#include "CodeEditField.h"

#include "editor/text/CharSelection.h"
#include "editor/text/CharSelectionManager.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

QImage CodeEditField::LineIcon(int line)
{
    auto L = lines()->getLine(line);
    // A line that does not exist and a line without an icon both give a null image.
    return L && L->icon() ? *L->icon() : QImage();
}

void CodeEditField::setLineIcon(int line, const QImage &icon)
{
    auto L = lines()->getLine(line);
    if (!L)
        return;
    // A null image removes the icon; any other is copied into a shared image held by the line.
    L->setIcon(icon.isNull() ? nullptr : std::make_shared<QImage>(icon));
    InvalidateLine(line);
    Redraw(false);
}

void CodeEditField::ClearLineIcons()
{
    lines()->clearLineIcons();
    // Lines are only marked here; unlike setLineIcon, this leaves the repaint to the caller.
    InvalidateAllLines();
}

void CodeEditField::ClearDirtyLines()
{
    lines()->clearDirtyLines();
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditField::HighlightCharacterRange(int offset, int length, const QColor &color, bool rounded)
{
    const int textLength = TextLength();
    // Negative values are screened out too: they name no characters.
    if (offset < 0 || length <= 0 || offset >= textLength)
        return;
    // A range running past the end is cut to the text: with 100 characters, offset 95 and length
    // 10 keep 5.
    if (offset + length >= textLength)
        length = textLength - offset;
    LineManager *table = lines();
    // The end line is the one holding the offset just past the last character. The mask drops the
    // alpha byte, so only red, green and blue are stored.
    auto range = std::make_shared<CharSelection>(offset, length, table->getLineNumberForOffset(offset, 0),
        table->getLineNumberForOffset(offset + length, 0), color.rgb() & 0xFFFFFF);
    range->Rounded = rounded;
    range->LosesFocus = false;
    auto merged = HighlightedRanges()->AddSelection(range);
    if (!merged)
        return;
    // The lines come from the range the manager returned, not from the arguments, and the end line
    // is included.
    for (int i = merged->StartLine; i <= merged->EndLine; ++i)
        InvalidateLine(i);
}

void CodeEditField::ClearHighlightedCharacterRanges()
{
    CharSelectionManager *ranges = HighlightedRanges();
    // With no ranges to remove, the whole view need not be marked for drawing again.
    if (ranges->SelectionCount() == 0)
        return;
    ranges->Clear();
    InvalidateAllLines();
}
