#pragma once

#include <QRgb>
#include <cstddef>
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

    // The index of this style in the table, added on first use. Colouring asks
    // for the same few styles for every run: a style asked for lately is found
    // in a small direct-mapped cache, inline, with two compares.
    static uint32_t intern(QRgb textColor, QRgb backgroundColor, bool bold, bool italic, bool underline)
    {
        const uint64_t colours = uint64_t(textColor) << 32 | backgroundColor;
        const uint32_t flags = uint32_t(bold) | uint32_t(italic) << 1 | uint32_t(underline) << 2;
        const Recent &recent = s_recent[recentSlot(colours, flags)];
        if (recent.colours == colours && recent.tag == (flags | kFilled))
            return recent.index;
        return internSlow(colours, flags);
    }
    // The style at an index intern() returned.
    static const RunStyle &at(uint32_t index);

private:
    // A slot of the cache; zero-initialized, so an empty slot's tag lacks kFilled.
    struct Recent {
        uint64_t colours;
        uint32_t tag; // the style's flags | kFilled
        uint32_t index;
    };
    static constexpr uint32_t kFilled = 8;
    static constexpr size_t kRecent = 64;
    static size_t recentSlot(uint64_t colours, uint32_t flags)
    {
        return size_t(((colours ^ flags) * 0x9E3779B97F4A7C15ull) >> 58) % kRecent;
    }
    static uint32_t internSlow(uint64_t colours, uint32_t flags);

    static inline Recent s_recent[kRecent];
};
