/*
 * Keeps the index and length of the longest line through edits, so that most edits need no pass
 * over the table. Beside it stands a runner-up that, while known, is at least as long as every
 * line but the longest. When the longest is lost, rescanPending is set and the edit goes on;
 * finish() then promotes the runner-up or, without one, searches the LineStarts table. Indexes are
 * shifted by removed() and inserted(), and finish() has to come after the table holds the edited
 * lines.
 */
#include "editor/text/LongestLine.h"

#include "editor/text/LineStarts.h"

void LongestLine::clear()
{
    longestIndex = -1;
    longestLength = 0;
    rescanPending = false;
    runnerUpIndex = -1;
}

bool LongestLine::noteInserted(int32_t index, int32_t length)
{
    if (length > longestLength)
        return take(index, length);
    noteLength(index, length);
    return false;
}

bool LongestLine::grew(int32_t index, int32_t length)
{
    return length > longestLength && take(index, length);
}

// With the longest at 90 and the runner-up at 70, shrinking the longest to 75 keeps it in place,
// while 60 leaves it lost until finish() promotes the 70. With no runner-up known, any shrinking
// loses it.
bool LongestLine::shrank(int32_t index, int32_t length)
{
    if (index == longestIndex) {
        if (length >= longestLength || (runnerUpIndex >= 0 && length >= runnerUpLength))
            longestLength = length; // still at least as long as every other line
        else
            rescanPending = true;
        return false;
    }
    return length > longestLength && !rescanPending && take(index, length);
}

bool LongestLine::take(int32_t index, int32_t length)
{
    if (rescanPending) {
        // The longest before is lost (its index may name another line now):
        // the search that follows the edit decides.
        runnerUpIndex = -1;
        longestIndex = index;
    } else if (index != longestIndex) {
        // The longest before is at least as long as every other line.
        if (longestIndex >= 0) {
            // The only place an unknown runner-up becomes known: the line just overtaken bounds
            // all the others, which no single noted length could prove.
            runnerUpIndex = longestIndex;
            runnerUpLength = longestLength;
        }
        longestIndex = index;
    }
    longestLength = length;
    return true;
}

void LongestLine::noteLength(int32_t index, int32_t length)
{
    // While a rescan is pending, longestIndex may name a different line, so that line is compared
    // like any other.
    if (runnerUpIndex < 0 || (index == longestIndex && !rescanPending))
        return;
    if (index == runnerUpIndex) {
        // A shorter runner-up may have been passed by lines nobody compared it with.
        if (length < runnerUpLength)
            runnerUpIndex = -1;
        else
            runnerUpLength = length;
    } else if (length > runnerUpLength) {
        runnerUpIndex = index;
        runnerUpLength = length;
    }
}

// For lines overwritten in place: no index moves, but a record inside [from, to) no longer vouches
// for its length.
void LongestLine::replacing(int32_t from, int32_t to)
{
    if (longestIndex >= from && longestIndex < to)
        rescanPending = true;
    if (runnerUpIndex >= from && runnerUpIndex < to)
        runnerUpIndex = -1;
}

void LongestLine::removed(int32_t from, int32_t to)
{
    if (longestIndex >= from && longestIndex < to)
        rescanPending = true;
    else if (longestIndex >= to)
        longestIndex -= to - from;
    if (runnerUpIndex >= from && runnerUpIndex < to)
        runnerUpIndex = -1;
    else if (runnerUpIndex >= to)
        runnerUpIndex -= to - from;
}

// Has to run before noteInserted() reports the new lines, or an index just taken from them would
// be shifted as well. An index of -1 stays put.
void LongestLine::inserted(int32_t at, int32_t count)
{
    if (longestIndex >= at)
        longestIndex += count;
    if (runnerUpIndex >= at)
        runnerUpIndex += count;
}

bool LongestLine::finish(const LineStarts &lines)
{
    if (!rescanPending)
        return false;
    if (runnerUpIndex < 0)
        return rescan(lines);
    // The promoted line has no known successor, so losing it too before another line overtakes it
    // costs a full search.
    longestIndex = runnerUpIndex;
    longestLength = runnerUpLength;
    runnerUpIndex = -1;
    rescanPending = false;
    return true;
}

bool LongestLine::rescan(const LineStarts &lines)
{
    const int32_t longest = lines.greatestLength();
    longestIndex = -1;
    // Stays -1 for an empty table, so that even a line of length 0 inserted next is taken. Among
    // equally long lines the first wins.
    longestLength = -1;
    const int32_t n = lines.count();
    for (int32_t i = 0; i < n; ++i) {
        if (lines.lengthAt(i) == longest) {
            longestIndex = i;
            longestLength = longest;
            break;
        }
    }
    rescanPending = false;
    runnerUpIndex = -1;
    return longestIndex >= 0;
}

std::string LongestLine::check(const LineStarts &lines) const
{
    if (rescanPending)
        return "the longest line is lost";
    const int32_t n = lines.count();
    const int32_t greatest = n > 0 ? lines.greatestLength() : 0;
    if (longestIndex < 0) {
        // After clear(), lines of length 0 never exceed longestLength, so having no longest line
        // is valid while all are empty.
        if (greatest > 0)
            return "no longest line among lines up to " + std::to_string(greatest) + " long";
    } else if (longestIndex >= n) {
        return "the longest line " + std::to_string(longestIndex) + " lies outside the table";
    } else if (lines.lengthAt(longestIndex) != longestLength || longestLength != greatest) {
        return "the longest line " + std::to_string(longestIndex) + " is "
               + std::to_string(lines.lengthAt(longestIndex)) + " long, noted as " + std::to_string(longestLength)
               + ", the longest is " + std::to_string(greatest);
    }
    if (runnerUpIndex < 0)
        return {};
    if (runnerUpIndex >= n || runnerUpIndex == longestIndex)
        return "the runner-up " + std::to_string(runnerUpIndex) + " is outside the table or the longest";
    if (lines.lengthAt(runnerUpIndex) != runnerUpLength)
        return "the runner-up " + std::to_string(runnerUpIndex) + " is not as long as noted";
    for (int32_t i = 0; i < n; ++i) {
        if (i != longestIndex && lines.lengthAt(i) > runnerUpLength)
            return "line " + std::to_string(i) + " is longer than the runner-up " + std::to_string(runnerUpIndex);
    }
    return {};
}
