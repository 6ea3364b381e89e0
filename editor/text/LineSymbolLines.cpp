#include "editor/text/LineSymbolLines.h"

#include <algorithm>

namespace {

// Lines coloured in order that wait at most to be written into the runs.
constexpr int32_t kNotedBatch = 4096;

} // namespace

void LineSymbolLines::reset(int32_t count)
{
    noted = {};
    marked.reset(count);
}

void LineSymbolLines::linesInserted(int32_t at, int32_t count)
{
    runs(); // noted lines are written while their numbers still hold
    marked.insert(at, count);
}

void LineSymbolLines::linesErased(int32_t from, int32_t to)
{
    runs();
    marked.erase(from, to);
}

void LineSymbolLines::linesRemade(int32_t from, int32_t count)
{
    runs();
    marked.mark(from, from + count, false);
}

void LineSymbolLines::lineColoured(int32_t index, const LineColouring &found)
{
    const bool has = found.holdsSymbols;
    if (noted.from < noted.end && noted.from <= index && index <= noted.end) {
        // In order, or coloured again (a carry): a look in the list.
        std::vector<int32_t> &symbols = noted.symbols;
        if (index == noted.end) {
            if (has)
                symbols.push_back(index);
            ++noted.end;
            // Written out in batches as colouring goes on, so the edit or the
            // question that next needs the runs never writes a whole
            // document's worth of lines in one go.
            if (noted.end - noted.from >= kNotedBatch)
                runs();
            return;
        }
        // The last line noted is the one coloured again most often.
        const auto at = index == noted.end - 1
                            ? (symbols.empty() || symbols.back() != index ? symbols.end() : symbols.end() - 1)
                            : std::lower_bound(symbols.begin(), symbols.end(), index);
        const bool listed = at != symbols.end() && *at == index;
        if (has && !listed)
            symbols.insert(at, index);
        else if (!has && listed)
            symbols.erase(at);
        return;
    }
    const MarkedLineRuns &kept = runs();
    if (kept.isMarked(index) == has)
        return;
    noted.from = index;
    noted.end = index + 1;
    if (has)
        noted.symbols.push_back(index);
}

bool LineSymbolLines::holds(int32_t index) const
{
    if (noted.from <= index && index < noted.end)
        return std::binary_search(noted.symbols.begin(), noted.symbols.end(), index);
    return marked.isMarked(index);
}

const MarkedLineRuns &LineSymbolLines::runs() const
{
    if (noted.end > noted.from) {
        marked.assign(noted.from, noted.end, noted.symbols);
        noted.from = noted.end = 0;
        noted.symbols.clear();
    }
    return marked;
}

std::vector<int32_t> LineSymbolLines::linesHolding() const
{
    std::vector<int32_t> found;
    const MarkedLineRuns &kept = runs();
    found.reserve(size_t(kept.marked()));
    for (const MarkedLineRuns::Run &run : kept.markedRuns()) {
        for (int32_t i = run.first; i < run.end; ++i)
            found.push_back(i);
    }
    return found;
}

std::string LineSymbolLines::check() const
{
    if (!std::is_sorted(noted.symbols.begin(), noted.symbols.end())
        || std::adjacent_find(noted.symbols.begin(), noted.symbols.end()) != noted.symbols.end())
        return "the noted lines are not ascending";
    if (!noted.symbols.empty() && (noted.symbols.front() < noted.from || noted.symbols.back() >= noted.end))
        return "a noted line lies outside the noted stretch";
    if (noted.end > marked.lines())
        return "the noted stretch reaches past the last line";
    return marked.check();
}
