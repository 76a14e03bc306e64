// Test entry for tests that need a real X server: a private Xvfb with a window manager
// lives for the whole test program and is always torn down.
#include "XServerSession.h"

#include <QApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    ov::test::XServerSession session;
    QString error;
    if (!session.start(&error)) {
        std::fprintf(stderr, "cannot start the test X server: %s\n", qPrintable(error));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    session.stop();
    return result;
}
