#pragma once

#include <cstdint>
#include <string>

// What colouring found on a line, as the line table's parts are told of it.
struct LineColouring {
    bool holdsSymbols = false;
};

// A structure the line table keeps per line beside its starts and records
// (folds and hidden lines, the lines holding symbols). The table tells every
// part of each change to its lines from one place, in one order, so that a
// part follows every edit and no edit path can forget one; a part keeps
// nothing addressed by a stored line number that these calls do not move.
//
// Between calls a part holds for exactly the table's lines; check() says
// whether its own invariant holds (empty when it does), and the tests hold
// each part against a reference of their own.
class LinePart
{
public:
    virtual ~LinePart() = default;

    // A table of `count` lines, nothing known of any.
    virtual void reset(int32_t count) = 0;
    // `count` new lines before line `at` (at == the old count: after the last).
    virtual void linesInserted(int32_t at, int32_t count) = 0;
    // Lines [from, to) are gone.
    virtual void linesErased(int32_t from, int32_t to) = 0;
    // Lines [from, from + count) were made again from their text: as new lines.
    virtual void linesRemade(int32_t from, int32_t count) = 0;
    // The line was coloured (its block marks and context are the table's already).
    virtual void lineColoured(int32_t index, const LineColouring &found) = 0;

    // The lines the part holds for.
    virtual int32_t lineCount() const = 0;

    virtual std::string check() const = 0;
};
