#include "editor/text/RunStyle.h"

#include <QHash>
#include <deque>

namespace {

struct Key {
    RunStyle style;
    bool operator==(const Key &) const = default;
};

size_t qHash(const Key &k, size_t seed = 0)
{
    return qHashMulti(seed, k.style.textColor, k.style.backgroundColor,
                      int(k.style.bold) | int(k.style.italic) << 1 | int(k.style.underline) << 2);
}

struct Table {
    std::deque<RunStyle> styles;  // stable addresses: at() hands out references
    QHash<Key, uint32_t> indices;
    // Colouring asks for the same few styles millions of times: a small
    // direct-mapped cache in front of the hash keeps that to a compare.
    static constexpr size_t kCache = 64;
    struct Slot {
        RunStyle style;
        uint32_t index = UINT32_MAX;
    };
    Slot cache[kCache];
};

Table &table()
{
    static Table *t = new Table;  // outlives every line that refers to it
    return *t;
}

size_t slotOf(QRgb text, QRgb background, unsigned flags)
{
    uint64_t h = (uint64_t(text) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(background) * 0xC2B2AE3D27D4EB4Full) ^ flags;
    return size_t(h >> 58) % Table::kCache;
}

} // namespace

uint32_t RunStyle::intern(QRgb textColor, QRgb backgroundColor, bool bold, bool italic, bool underline)
{
    Table &t = table();
    const RunStyle style{textColor, backgroundColor, bold, italic, underline};
    Table::Slot &slot = t.cache[slotOf(textColor, backgroundColor, unsigned(bold) | unsigned(italic) << 1 |
                                                                       unsigned(underline) << 2)];
    if (slot.index != UINT32_MAX && slot.style == style)
        return slot.index;
    const Key key{style};
    auto it = t.indices.constFind(key);
    uint32_t index;
    if (it != t.indices.cend()) {
        index = *it;
    } else {
        index = uint32_t(t.styles.size());
        t.styles.push_back(style);
        t.indices.insert(key, index);
    }
    slot.style = style;
    slot.index = index;
    return index;
}

const RunStyle &RunStyle::at(uint32_t index)
{
    return table().styles[index];
}
