#pragma once

#include <cstdint>
#include <string>

class LineStarts;

// The longest line of the table, and a runner-up so that losing the longest
// (typing makes the line typed into the longest, and each Return splits it)
// seldom needs a pass over every line.
//
// Invariant (check(), between edits): the longest is a line of the greatest
// length, or -1 while every line is empty; the runner-up, when known (not
// -1), is another line, at least as long as every line but the longest.
// During an edit the longest may be lost (rescan pending); finish() then
// finds it again.
//
// Methods that return true changed the longest line: the owner announces index().
class LongestLine
{
public:
    int32_t index() const { return longestIndex; }
    int32_t length() const { return longestLength; }

    void clear();
    // A line of a whole text being loaded, in order; nothing is announced until it is complete.
    void offerLoaded(int32_t index, int32_t length)
    {
        if (length > longestLength) {
            longestIndex = index;
            longestLength = length;
        }
    }
    // Line `index`, new or remade, is `length` long.
    bool noteInserted(int32_t index, int32_t length);
    // Line `index` grew to `length`.
    bool grew(int32_t index, int32_t length);
    // Line `index` lost a character and is `length` long now.
    bool shrank(int32_t index, int32_t length);
    // Line `index` (any line) is now `length` long: the runner-up follows.
    void noteLength(int32_t index, int32_t length);
    // Lines [from, to) are about to be laid out again in place.
    void replacing(int32_t from, int32_t to);
    // Lines [from, to) are gone, the lines after them moved up.
    void removed(int32_t from, int32_t to);
    // `count` lines were inserted before line `at`.
    void inserted(int32_t at, int32_t count);
    // Ends an edit: finds the longest again when it was lost.
    bool finish(const LineStarts &lines);
    // Finds the longest over every line; the runner-up is unknown after.
    bool rescan(const LineStarts &lines);

    // Empty when the invariant holds over `lines`, else what is broken.
    std::string check(const LineStarts &lines) const;

private:
    // Makes line `index`, now `length` long and longer than the longest, the
    // longest; the longest before becomes the runner-up.
    bool take(int32_t index, int32_t length);

    int32_t longestIndex = -1;
    int32_t longestLength = 0;
    bool rescanPending = false;
    int32_t runnerUpIndex = -1;
    int32_t runnerUpLength = 0;
};
