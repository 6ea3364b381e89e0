#pragma once

#include "editor/text/LinePart.h"
#include "editor/text/MarkedLineRuns.h"

#include <cstdint>
#include <string>
#include <vector>

// Which lines hold symbols: the one record of it, whether a line keeps its
// record (and its symbol table) or only its cell. A line holds symbols from
// the colouring that found some until it is coloured again or made again;
// counting them costs a constant and listing them the size of the answer.
//
// Lines are kept as runs (MarkedLineRuns, marked: holds symbols). Colouring
// reports lines one after another, so a report is first noted in a list,
// written into the runs in one go when anything else reads or changes them:
// noting a line costs a constant, not a tree walk.
//
// Invariant (check()): the runs keep theirs; the noted list is ascending and
// within the noted stretch [from, end).
class LineSymbolLines : public LinePart
{
public:
    void reset(int32_t count) override;
    void linesInserted(int32_t at, int32_t count) override;
    void linesErased(int32_t from, int32_t to) override;
    void linesRemade(int32_t from, int32_t count) override;
    void lineColoured(int32_t index, const LineColouring &found) override;
    int32_t lineCount() const override { return runs().lines(); }
    std::string check() const override;

    bool holds(int32_t index) const;
    int32_t count() const { return runs().marked(); }
    // The lines holding symbols, ascending.
    std::vector<int32_t> linesHolding() const;

private:
    // The runs, with the noted lines written into them.
    const MarkedLineRuns &runs() const;

    mutable MarkedLineRuns marked;
    // Lines noted one after another: [from, end), none when empty; `symbols`
    // are those of them holding symbols, ascending.
    struct Noted {
        int32_t from = 0;
        int32_t end = 0;
        std::vector<int32_t> symbols;
    };
    mutable Noted noted;
};
