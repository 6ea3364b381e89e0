#pragma once

#include "editor/text/TextSegment.h"

// A fill-in stretch of a line with a label inside it; both ranges are line-local.
// inRange is strict at both ends: neither edge counts as inside.
class TextPlaceholder : public TextSegment
{
public:
    static constexpr QRgb kDefaultBackground = 0xE9EFFA;

    // A placeholder colour of 0 becomes kDefaultBackground. The run's own background is always 0.
    TextPlaceholder(int32_t offset, int32_t length, int32_t labelOffset, int32_t labelLength, QRgb textColor,
        QRgb placeholderBackgroundColor, bool bold, bool italic, bool underline);

    bool inRange(int32_t index) const override;
    std::shared_ptr<TextSegment> Clone() const override;

    DataRange textRange;
    QRgb placeholderBackgroundColor;
};
