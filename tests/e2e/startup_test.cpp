#include <gtest/gtest.h>

#include "tests/e2e/vernisso.h"

namespace e2e {
namespace {

using Startup = ProgramOnScreen;

TEST_F(Startup, OpensCentredOnDeBaseAndClosesFromTheTitleBarWithoutABox) {
    EXPECT_EQ(client.width, kClientWidth);
    EXPECT_EQ(client.height, kClientHeight);
    expectCentred(client, screen.bounds());
    // What the program asks of a window manager: move and close, no resizing,
    // no minimise or maximise button.
    const auto functions = screen.motifFunctions(window);
    ASSERT_TRUE(functions) << "no _MOTIF_WM_HINTS functions";
    EXPECT_EQ(*functions & kMotifAll, 0);
    EXPECT_EQ(*functions & (kMotifMinimize | kMotifMaximize), 0);
    EXPECT_NE(*functions & kMotifClose, 0);
    EXPECT_TRUE((*functions & kMotifResize) == 0 || screen.hasFixedSize(window));

    const auto shown = waitForPhotograph("DeBase");
    EXPECT_TRUE(pictureTolerance().admits(shown.difference)) << shown.difference;

    screen.requestClose(window);
    EXPECT_EQ(program.waitForExit(kExitTimeout), 0);
    const auto mapped = screen.mappedWindows();
    ASSERT_EQ(mapped.size(), 1u) << "windows shown:" << titlesOf(mapped);
    EXPECT_EQ(mapped.front().id, window);
}

// The program reads no command line, so options that Qt would otherwise
// honour change nothing.
TEST(CommandLine, ToolkitOptionsAreIgnored) {
    if (const std::string reason = cannotRun(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    VirtualScreen screen;
    Process program =
        launch(screen, {"-geometry", "400x300+0+0", "-title", "Autre titre", "-reverse"});
    const auto window = screen.findWindow(kWindowTitle, kStartTimeout);
    ASSERT_TRUE(window) << "no window titled \"" << kWindowTitle << "\"";
    const Rect client = screen.clientGeometry(*window);
    EXPECT_EQ(client.width, kClientWidth);
    EXPECT_EQ(client.height, kClientHeight);
    expectCentred(client, screen.bounds());
    screen.requestClose(*window);
    EXPECT_EQ(program.waitForExit(kExitTimeout), 0);
}

}  // namespace
}  // namespace e2e
