/*
 * Creates a FIFO and runs a thread that frees a reader stuck opening it. The thread polls every 20
 * ms until the destructor stops it, and after the deadline it keeps trying, so a later stuck
 * reader is freed too.
 */
#include "support/Fifo.h"

#include <QFile>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::test {

Fifo::Fifo(const QString &path, int limitMs) : fifoPath(path)
{
    const QByteArray name = QFile::encodeName(path);
    EXPECT_EQ(mkfifo(name.constData(), 0600), 0) << path.toStdString();
    watchdog = std::thread([this, name, limitMs] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::chrono::steady_clock::now() < deadline)
                continue;
            // Succeeds only while a reader waits in open().
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                stuck = true;
                ::close(fd);
            }
        }
    });
}

Fifo::~Fifo()
{
    // Must come before the join, since the thread's loop ends only on this flag.
    done = true;
    watchdog.join();
    QFile::remove(fifoPath);
}

} // namespace orvane::test
