/*
 * Builds, hit-tests and copies placeholder runs, whose label range and fill colour go beyond what
 * a plain segment holds.
 */
#include "editor/text/TextPlaceholder.h"

TextPlaceholder::TextPlaceholder(int32_t offset, int32_t length, int32_t labelOffset, int32_t labelLength,
    QRgb textColor, QRgb placeholderBackgroundColor, bool bold, bool italic, bool underline)
    : TextSegment(offset, length, Placeholder, textColor, 0, bold, italic, underline),
      textRange(labelOffset, labelLength),
      placeholderBackgroundColor(placeholderBackgroundColor == 0 ? kDefaultBackground : placeholderBackgroundColor)
{
}

bool TextPlaceholder::inRange(int32_t index) const
{
    // For offset 4 and length 3, only 5 and 6 are inside.
    return offset() < index && index < offset() + length();
}

std::shared_ptr<TextSegment> TextPlaceholder::Clone() const
{
    auto copy = std::make_shared<TextPlaceholder>(offset(), length(), textRange.offset(), textRange.length(), textColor,
        backgroundColor, bold, italic, underline);
    copy->lastFont = lastFont;
    copy->lastSize = lastSize;
    copy->Type = Type;
    copy->width = width;
    // The constructor was handed backgroundColor and turns a 0 into kDefaultBackground, so without
    // this line the copy would lose its own fill.
    copy->placeholderBackgroundColor = placeholderBackgroundColor;
    return copy;
}
