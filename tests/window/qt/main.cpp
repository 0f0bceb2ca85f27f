#include <QApplication>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include "window/qt/qt_backend.h"

int main(int argc, char** argv) {
    // The offscreen platform's own screen (800 x 600) is smaller than the
    // window, which then opens at its top-left corner. The tests' screens:
    // one as large as the end-to-end tests' X screen, where the window opens
    // centred, and a small one away from the origin, where it must not.
    QTemporaryFile screens;
    if (!screens.open() || screens.write(R"({"screens": [
            {"name": "large", "x": 0, "y": 0, "width": 1280, "height": 1024},
            {"name": "small", "x": 1280, "y": 200, "width": 640, "height": 480}]})") < 0 ||
        !screens.flush()) {
        return EXIT_FAILURE;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    // Each test builds its own window; a closed one must not stop the others.
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    qtui::configureApplication();
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
