#include <QApplication>

#include <gtest/gtest.h>

#include "window/qt/qt_backend.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each test builds its own window; a closed one must not stop the others.
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    qtui::configureApplication();
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
