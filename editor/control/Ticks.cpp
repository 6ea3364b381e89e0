#include "editor/control/Ticks.h"

#include <QElapsedTimer>

namespace {
std::function<int()> &source()
{
    static std::function<int()> s;
    return s;
}
} // namespace

int Ticks::now()
{
    if (source())
        return source()();
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    // Start at one tick so that a real reading is never the "no group" id 0.
    return 1 + int(clock.elapsed() * 60 / 1000);
}

void Ticks::setSource(std::function<int()> s)
{
    source() = std::move(s);
}
