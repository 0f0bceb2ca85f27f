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

}  // namespace
}  // namespace e2e
