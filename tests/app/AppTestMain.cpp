// The app tests run inside the program's own application object, on the offscreen platform.
#include "app/OrvistoApplication.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleMock(&argc, argv);
    ov::app::OrvistoApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
