#include <gtest/gtest.h>

#include "tests/e2e/vernisso.h"

namespace e2e {
namespace {

using Startup = ProgramOnScreen;

TEST_F(Startup, OpensCentredOnDeBaseAndClosesFromTheTitleBarWithoutABox) {
    EXPECT_EQ(client.width, kClientWidth);
    EXPECT_EQ(client.height, kClientHeight);
    const Rect bounds = screen.bounds();
    EXPECT_EQ(client.x, (bounds.width - kClientWidth) / 2);
    EXPECT_EQ(client.y, (bounds.height - kClientHeight) / 2);

    const auto shown = waitForPhotograph("DeBase");
    EXPECT_EQ(shown.difference.maxChannel, 0) << shown.difference;

    screen.requestClose(window);
    EXPECT_EQ(program.waitForExit(kExitTimeout), 0);
    const auto mapped = screen.mappedWindows();
    ASSERT_EQ(mapped.size(), 1u) << "windows shown:" << titlesOf(mapped);
    EXPECT_EQ(mapped.front().id, window);
}

// The program reads no command line, so options that Qt would otherwise
// honour change nothing.
TEST(CommandLine, ToolkitOptionsAreIgnored) {
    VirtualScreen screen;
    Process program{
        screen,
        VERNISSO_PROGRAM,
        {"-geometry", "400x300+0+0", "-title", "Autre titre", "-reverse"},
        {"QT_QPA_PLATFORM=xcb", "LSAN_OPTIONS=suppressions=" VERNISSO_LSAN_SUPPRESSIONS}};
    const auto window = screen.findWindow(kWindowTitle, kStartTimeout);
    ASSERT_TRUE(window) << "no window titled \"" << kWindowTitle << "\"";
    const Rect client = screen.clientGeometry(*window);
    EXPECT_EQ(client.width, kClientWidth);
    EXPECT_EQ(client.height, kClientHeight);
    EXPECT_EQ(client.x, (screen.bounds().width - kClientWidth) / 2);
    screen.requestClose(*window);
    EXPECT_EQ(program.waitForExit(kExitTimeout), 0);
}

}  // namespace
}  // namespace e2e
