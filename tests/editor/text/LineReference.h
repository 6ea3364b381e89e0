#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Lines of a text by the plain rule: each ends after CR LF, a lone CR or a lone
// LF; the rest after the last end is the last line (maybe empty).
struct RefLine {
    int32_t offset, length, delimiter;
    bool operator==(const RefLine &) const = default;
};

inline std::vector<RefLine> referenceLines(const std::u32string &t)
{
    std::vector<RefLine> out;
    int32_t start = 0;
    const int32_t n = int32_t(t.size());
    for (int32_t i = 0; i < n; ++i) {
        int32_t d = 0;
        if (t[size_t(i)] == U'\r')
            d = (i + 1 < n && t[size_t(i + 1)] == U'\n') ? 2 : 1;
        else if (t[size_t(i)] == U'\n')
            d = 1;
        if (!d)
            continue;
        i += d - 1;
        out.push_back({start, i + 1 - start, d});
        start = i + 1;
    }
    out.push_back({start, n - start, 0});
    return out;
}

template <class Lines> std::vector<RefLine> tableOf(const Lines &lines)
{
    std::vector<RefLine> out;
    for (int32_t i = 0; i < lines.Count(); ++i) {
        const auto line = lines.getLine(i);
        out.push_back({line->offset(), line->length(), line->delimiterLength});
    }
    return out;
}
