#include "editor/text/TextSegment.h"

TextSegment::TextSegment(int32_t offset, int32_t length, int32_t type, QRgb textColor, QRgb backgroundColor,
                         bool bold, bool italic, bool underline)
    : DataRange(offset, length), Type(type), width(-1), bold(bold), italic(italic), underline(underline),
      textColor(textColor), backgroundColor(backgroundColor), hasBackgroundColor(backgroundColor != 0)
{
}

void TextSegment::copyFieldsFrom(const TextSegment &other)
{
    backgroundColor = other.backgroundColor;
    bold = other.bold;
    hasBackgroundColor = other.hasBackgroundColor;
    italic = other.italic;
    lastFont = other.lastFont;
    lastSize = other.lastSize;
    textColor = other.textColor;
    Type = other.Type;
    underline = other.underline;
    width = other.width;
}

std::shared_ptr<TextSegment> TextSegment::Clone() const
{
    auto copy = std::make_shared<TextSegment>();
    copy->copyFieldsFrom(*this);
    copy->setOffset(offset());
    copy->setLength(length());
    return copy;
}

std::shared_ptr<TextSegment> TextSegment::SplitAtLength(int32_t n)
{
    std::shared_ptr<TextSegment> tail = Clone();
    tail->setOffset(tail->offset() + n);
    tail->setLength(length() - n);
    tail->width = -1;
    setLength(n);
    width = -1;
    return tail;
}
