// The program where its surroundings are hostile or unusual: a small screen
// or a work area cut by panels, with or without a window manager; and, for
// the Linux program, no usable display, an environment asking Qt for another
// platform, a window destroyed by another X client.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/vernisso.h"
#include "window/texts.h"

namespace e2e {
namespace {

constexpr int kNoDisplayExitStatus = 2;

// These are the Linux program's own answers; the Windows programs' are the
// system's and Wine's.
std::string notForThisProgram() {
    return windowsProgram() != nullptr ? "a case of the Linux program only" : std::string();
}

// The Linux program on `screen`, with the environment entries given.
std::unique_ptr<Process> launchLinux(const VirtualScreen& screen, const std::string& platform) {
    return std::make_unique<Process>(
        screen, VERNISSO_PROGRAM, std::vector<std::string>{},
        std::vector<std::string>{"QT_QPA_PLATFORM=" + platform,
                                 "LSAN_OPTIONS=suppressions=" VERNISSO_LSAN_SUPPRESSIONS});
}

struct Placement {
    const char* name;
    ScreenSize screen;
    std::optional<Rect> workArea;  // none: no window manager says, so the whole screen
};

void PrintTo(const Placement& placement, std::ostream* out) {
    *out << placement.name;
}

class Placed : public ::testing::TestWithParam<Placement> {};

// Centred on the work area where the window fits it; where it does not, its
// top-left (with no window manager here, the frame's) at the work area's,
// where its title bar can be reached.
TEST_P(Placed, OnTheWorkAreaWithItsTopLeftWithinIt) {
    if (const std::string reason = notForThisProgram(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    const Placement& placement = GetParam();
    VirtualScreen screen(placement.screen);
    const Rect area = placement.workArea.value_or(screen.bounds());
    if (placement.workArea) {
        screen.setWorkArea(area);
    }
    const auto program = launchLinux(screen, "xcb");
    const auto window = screen.findWindow(kWindowTitle, kStartTimeout);
    ASSERT_TRUE(window) << program->standardError();
    const Rect client = screen.clientGeometry(*window);
    EXPECT_EQ(client.width, kClientWidth);
    EXPECT_EQ(client.height, kClientHeight);
    const auto expected = [](int start, int room, int size) {
        return start + std::max(0, (room - size) / 2);
    };
    EXPECT_EQ(client.x, expected(area.x, area.width, kClientWidth));
    EXPECT_EQ(client.y, expected(area.y, area.height, kClientHeight));
    screen.requestClose(*window);
    EXPECT_EQ(program->waitForExit(kExitTimeout), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Placed,
    ::testing::Values(Placement{"SmallScreen", {800, 600}, std::nullopt},
                      Placement{"SmallerScreen", {640, 480}, std::nullopt},
                      Placement{"NarrowButTallScreen", {640, 1024}, std::nullopt},
                      Placement{"PanelsAtTheTopAndLeft", {1280, 1024}, Rect{96, 48, 1184, 976}},
                      Placement{
                          "WorkAreaSmallerThanTheWindow", {1280, 1024}, Rect{100, 50, 700, 500}}),
    [](const auto& info) { return std::string(info.param.name); });

// A real window manager (openbox) frames the window with a title bar and
// borders. Where the frame fits the screen, the window opens centred and
// wholly on it; on a smaller screen, the frame's top-left, where the title
// bar starts, stays on the screen, so the window can still be moved and closed.
struct ManagedScreen {
    const char* name;
    ScreenSize screen;
};

void PrintTo(const ManagedScreen& managed, std::ostream* out) {
    *out << managed.name;
}

class UnderAWindowManager : public ::testing::TestWithParam<ManagedScreen> {};

TEST_P(UnderAWindowManager, TheFrameOpensOnTheScreenWithItsTitleBar) {
    if (const std::string reason = cannotRun(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    VirtualScreen screen(GetParam().screen);
    Process manager(screen, "/usr/bin/openbox", {"--sm-disable"});
    ASSERT_TRUE(screen.waitForWindowManager(kStartTimeout)) << manager.standardError();
    Process program = launch(screen);
    const auto window = screen.findWindow(kWindowTitle, kStartTimeout);
    ASSERT_TRUE(window) << program.standardError();
    // The manager frames the window, and may configure it more than once
    // while it does, before the window settles at its size.
    std::optional<FrameExtents> frame;
    Rect client{};
    for (const auto deadline = std::chrono::steady_clock::now() + kStepTimeout;
         std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
        frame = screen.frameExtents(*window);
        client = screen.clientGeometry(*window);
        if (frame && client.width == kClientWidth && client.height == kClientHeight) {
            break;
        }
    }
    ASSERT_TRUE(frame);
    ASSERT_GT(frame->top, 0) << "the manager gave the window a title bar";
    EXPECT_EQ(client.width, kClientWidth);
    EXPECT_EQ(client.height, kClientHeight);
    const Rect bounds = screen.bounds();
    const Rect outer{client.x - frame->left, client.y - frame->top,
                     frame->left + client.width + frame->right,
                     frame->top + client.height + frame->bottom};
    EXPECT_GE(outer.x, 0);
    EXPECT_GE(outer.y, 0);
    if (outer.width <= bounds.width && outer.height <= bounds.height) {
        EXPECT_LE(outer.x + outer.width, bounds.width);
        EXPECT_LE(outer.y + outer.height, bounds.height);
        // The whole frame, title bar and all, is centred.
        EXPECT_NEAR(outer.x + outer.width / 2, bounds.width / 2, 1);
        EXPECT_NEAR(outer.y + outer.height / 2, bounds.height / 2, 1);
    }
    screen.requestClose(*window);
    EXPECT_EQ(program.waitForExit(kExitTimeout), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, UnderAWindowManager,
                         ::testing::Values(ManagedScreen{"SmallScreen", {800, 600}},
                                           ManagedScreen{"LargeScreen", {1280, 1024}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NoDisplay {
    const char* name;
    // Run through env(1), which can take DISPLAY away altogether.
    std::vector<std::string> envArguments;
};

void PrintTo(const NoDisplay& setting, std::ostream* out) {
    *out << setting.name;
}

class WithoutADisplay : public ::testing::TestWithParam<NoDisplay> {};

// One line of French, a status of the program's own, and no abort (which
// would give 134 and a core file).
TEST_P(WithoutADisplay, SaysSoInOneLineAndExitsWithItsOwnStatus) {
    if (const std::string reason = notForThisProgram(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    const NoDisplay& setting = GetParam();
    VirtualScreen screen;
    std::vector<std::string> arguments = setting.envArguments;
    arguments.push_back("LSAN_OPTIONS=suppressions=" VERNISSO_LSAN_SUPPRESSIONS);
    arguments.push_back(VERNISSO_PROGRAM);
    Process program(screen, "env", arguments);
    EXPECT_EQ(program.waitForExit(kExitTimeout), kNoDisplayExitStatus);
    const std::string errors = program.standardError();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_TRUE(errors.ends_with("\n")) << errors;
    EXPECT_NE(errors.find("aucun affichage X utilisable"), std::string::npos) << errors;
    EXPECT_TRUE(screen.mappedWindows().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, WithoutADisplay,
    ::testing::Values(
        NoDisplay{"Unset", {"-u", "DISPLAY", "QT_QPA_PLATFORM=xcb"}},
        NoDisplay{"Empty", {"DISPLAY=", "QT_QPA_PLATFORM=xcb"}},
        NoDisplay{"NotADisplayName", {"DISPLAY=nowhere", "QT_QPA_PLATFORM=xcb"}},
        // Display numbers far above any that a test's server takes.
        NoDisplay{"NoServerThere", {"DISPLAY=:9731", "QT_QPA_PLATFORM=xcb"}},
        NoDisplay{"NoServerAtTheTcpPort", {"DISPLAY=127.0.0.1:9731", "QT_QPA_PLATFORM=xcb"}},
        NoDisplay{"UnsetAndABogusPlatform", {"-u", "DISPLAY", "QT_QPA_PLATFORM=bogus"}},
        NoDisplay{"NoServerAndOffscreen", {"DISPLAY=:9731", "QT_QPA_PLATFORM=offscreen"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The socket inodes that `pid` holds open.
std::set<std::string> openSockets(int pid) {
    std::set<std::string> inodes;
    std::error_code error;
    const auto fds = std::filesystem::path("/proc") / std::to_string(pid) / "fd";
    for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (target.starts_with("socket:[")) {
            inodes.insert(target.substr(8, target.size() - 9));
        }
    }
    return inodes;
}

// The inodes of the TCP sockets listening in `pid`'s network namespace.
std::set<std::string> listeningTcpSockets(int pid) {
    std::set<std::string> inodes;
    for (const char* table : {"tcp", "tcp6"}) {
        std::ifstream in(std::filesystem::path("/proc") / std::to_string(pid) / "net" / table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
                timeout >> inode;
            constexpr std::string_view kListen = "0A";
            if (state == kListen) {
                inodes.insert(inode);
            }
        }
    }
    return inodes;
}

class AskedForAnotherPlatform : public ::testing::TestWithParam<const char*> {};

// Whatever QT_QPA_PLATFORM says, the window is on the X server, where a user
// can see and close it, and the program listens on no port.
TEST_P(AskedForAnotherPlatform, StillShowsItsWindowOnTheXServerAndListensNowhere) {
    if (const std::string reason = notForThisProgram(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    VirtualScreen screen;
    const auto program = launchLinux(screen, GetParam());
    const auto window = screen.findWindow(kWindowTitle, kStartTimeout);
    ASSERT_TRUE(window) << program->standardError();
    const std::set<std::string> sockets = openSockets(program->id());
    EXPECT_FALSE(sockets.empty()) << "the connection to the X server, at least";
    for (const std::string& listening : listeningTcpSockets(program->id())) {
        EXPECT_EQ(sockets.count(listening), 0u) << "listens on the socket with inode " << listening;
    }
    screen.requestClose(*window);
    EXPECT_EQ(program->waitForExit(kExitTimeout), 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, AskedForAnotherPlatform,
                         ::testing::Values("vnc:port=0", "vnc", "offscreen", "minimal", "bogus",
                                           "wayland", "offscreen;xcb"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

// The program on its screen, its window found.
class DestroyedByAnotherClient : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string reason = notForThisProgram(); !reason.empty()) {
            GTEST_SKIP() << reason;
        }
        program = launchLinux(screen, "xcb");
        const auto found = screen.findWindow(kWindowTitle, kStartTimeout);
        ASSERT_TRUE(found) << program->standardError();
        window = *found;
    }

    VirtualScreen screen;
    std::unique_ptr<Process> program;
    WindowId window = 0;
};

// Nothing is left to show or to ask: the program ends as when the window is
// closed from its title bar, with success, for it has failed at nothing.
TEST_F(DestroyedByAnotherClient, TheMainWindowEndsTheProgram) {
    screen.destroyWindow(window);
    EXPECT_EQ(program->waitForExit(kExitTimeout), 0) << program->standardError();
    const auto mapped = screen.mappedWindows();
    EXPECT_EQ(mapped.size(), 1u) << "windows shown:" << titlesOf(mapped);
}

// The box counts as closed: the program goes on as after its OK button,
// unloading the window and ending with success.
TEST_F(DestroyedByAnotherClient, TheInformationBoxCountsAsClosed) {
    screen.focus(window);
    screen.key("Alt+q");
    const auto box = screen.findWindow(window::kRightsNotice, kStepTimeout);
    ASSERT_TRUE(box) << "no window titled with the rights notice";
    screen.destroyWindow(*box);
    EXPECT_EQ(program->waitForExit(kExitTimeout), 0) << program->standardError();
    EXPECT_FALSE(screen.isMapped(window)) << "the window stayed after the box";
    const auto mapped = screen.mappedWindows();
    EXPECT_EQ(mapped.size(), 2u) << "windows shown:" << titlesOf(mapped);
}

}  // namespace
}  // namespace e2e
