#include <QApplication>
#include <gtest/gtest.h>

// Every test binary runs inside one QApplication, so widgets, timers and the
// event loop behave as in the program. ./test sets QT_QPA_PLATFORM=offscreen.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
