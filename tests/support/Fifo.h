#pragma once

#include <QString>

#include <atomic>
#include <thread>

namespace orvane::test {

// A FIFO at `path` with no writer. Opening it to read would wait for ever, so a
// watchdog opens it to write once `limit` has passed: a reader stuck in open()
// then goes on, and wasStuck() tells the test it was.
class Fifo
{
public:
    explicit Fifo(const QString &path, int limitMs = 5000);
    ~Fifo();
    Fifo(const Fifo &) = delete;
    Fifo &operator=(const Fifo &) = delete;

    const QString &path() const { return fifoPath; }
    bool wasStuck() const { return stuck; }

private:
    QString fifoPath;
    std::atomic<bool> done {false};
    std::atomic<bool> stuck {false};
    std::thread watchdog;
};

} // namespace orvane::test
