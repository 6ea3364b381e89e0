#pragma once

#include <functional>

// The editor's clock in ticks of 1/60 s since the first reading. Undo grouping,
// the double-click test and autoscroll pacing count in ticks. Tests may replace
// the source; an empty source restores the real clock.
class Ticks
{
public:
    static int now();
    static int fromMilliseconds(int ms) { return ms * 60 / 1000; }
    static void setSource(std::function<int()> source);
};
