#pragma once

#include "editor/text/TextLine.h"

#include <QStringList>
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
    return std::make_tuple(runs, line.Context, bool(line.isBlockStart), bool(line.isBlockEnd), line.isHighlighted(),
                           symbols);
}

} // namespace orvane::test
