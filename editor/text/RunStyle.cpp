/*
 * Gives each distinct style one lasting index, kept in a hash beside the table of styles, and
 * refills the small cache that intern() reads first.
 */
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
    std::deque<RunStyle> styles; // stable addresses: at() hands out references
    QHash<Key, uint32_t> indices;
};

Table &table()
{
    static Table *t = new Table; // outlives every line that refers to it
    return *t;
}

} // namespace

uint32_t RunStyle::internSlow(uint64_t colours, uint32_t flags)
{
    Table &t = table();
    const RunStyle style {QRgb(colours >> 32), QRgb(colours), (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
    const Key key {style};
    auto it = t.indices.constFind(key);
    uint32_t index;
    if (it != t.indices.cend()) {
        index = *it;
    } else {
        // The size before the push is the new style's position: with three styles stored, the
        // fourth gets index 3.
        index = uint32_t(t.styles.size());
        t.styles.push_back(style);
        t.indices.insert(key, index);
    }
    // Replaces whatever style held the slot; kFilled makes an all-zero style's tag 8, unlike an
    // empty slot's 0.
    s_recent[recentSlot(colours, flags)] = {colours, flags | kFilled, index};
    return index;
}

const RunStyle &RunStyle::at(uint32_t index)
{
    return table().styles[index];
}
