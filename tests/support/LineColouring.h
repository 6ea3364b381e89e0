#pragma once

#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

#include <QStringList>
#include <string>
#include <tuple>
#include <vector>

namespace orvane::test {

// Everything a line takes from colouring, in a form two lines can be compared
// by: its runs field by field, end context, block marks and symbol names.
inline auto colouringOf(const TextLine &line)
{
    std::vector<std::tuple<int32_t, int32_t, int32_t, uint32_t, int32_t>> runs;
    LineRuns::Run r;
    for (LineRuns::Cursor c(line.runs()); c.next(r);)
        runs.emplace_back(r.offset, r.length, r.type, r.style, r.placeholder);
    const QStringList symbols = line.LineSymbols() ? line.LineSymbols()->keys() : QStringList();
    return std::make_tuple(
        runs, line.Context, bool(line.isBlockStart), bool(line.isBlockEnd), line.isHighlighted(), symbols);
}

// The lines of `mine` coloured otherwise than the same line of `fresh` (a
// fresh load of the same text), empty lines included; "" when all agree.
// Without `blockMarks` the marks are left out: toggling a fold whose block
// has no end clears its line's start mark, as a fresh load does not.
inline std::string colouringDifferences(const LineManager &mine, const LineManager &fresh, bool blockMarks = true)
{
    if (mine.Count() != fresh.Count())
        return "line counts differ: " + std::to_string(mine.Count()) + " and " + std::to_string(fresh.Count());
    std::string out;
    int differing = 0;
    for (int i = 0; i < mine.Count(); ++i) {
        auto a = colouringOf(*mine.getLine(i));
        auto b = colouringOf(*fresh.getLine(i));
        if (!blockMarks) {
            std::get<2>(a) = std::get<2>(b);
            std::get<3>(a) = std::get<3>(b);
        }
        // Which lines hold symbols is kept apart from the lines' records.
        const bool counted = mine.lineHasSymbols(i) == fresh.lineHasSymbols(i);
        if (a == b && counted)
            continue;
        if (++differing <= 5) {
            out += "line " + std::to_string(i) + ":";
            if (std::get<0>(a) != std::get<0>(b))
                out += " runs";
            if (std::get<1>(a) != std::get<1>(b))
                out += " end context";
            if (std::get<2>(a) != std::get<2>(b) || std::get<3>(a) != std::get<3>(b))
                out += " block marks";
            if (std::get<4>(a) != std::get<4>(b) || std::get<5>(a) != std::get<5>(b))
                out += " coloured or symbols";
            if (!counted)
                out += " counted as holding symbols";
            out += "\n";
        }
    }
    if (differing > 5)
        out += "... " + std::to_string(differing) + " lines in all\n";
    return out;
}

} // namespace orvane::test
