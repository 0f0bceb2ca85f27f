#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

// The built program on its own virtual screen, and what a person sees of it.
// Places are written out from the required layout, not read from the
// program's own tables, so that a misplaced control fails here.
namespace e2e {

inline constexpr std::string_view kWindowTitle = "Tarvelle's Vernisso";
inline constexpr int kClientWidth = 815;
inline constexpr int kClientHeight = 669;

// In client coordinates.
inline constexpr Rect kPicture{8, 6, 800, 600};
// In picture coordinates: the caption labels drawn over the photographs.
inline constexpr Rect kCaptionBand{10, 16, 759, 32};
inline constexpr Rect kVersionLabel{545, 52, 181, 23};

inline constexpr Duration kStartTimeout{10000};
inline constexpr Duration kStepTimeout{5000};
inline constexpr Duration kExitTimeout{5000};

// The program under test: the Linux program, or a Windows program run under
// Wine when VERNISSO_E2E_WINDOWS_PROGRAM names it (the same cases run on each).
inline const char* windowsProgram() {
    return std::getenv("VERNISSO_E2E_WINDOWS_PROGRAM");
}

// The Linux program draws what libjpeg decodes, exactly. Wine's decoder
// (another libjpeg) rounds differently: measured, up to 26 levels at a few
// sharp edges, 11 but for the 0.1 % of pixels that differ most, 0.7 on
// average. Every retouch changes well over 0.1 % of the picture by far more,
// so the middle figure still tells each photograph from the others.
inline Tolerance pictureTolerance() {
    return windowsProgram() != nullptr ? Tolerance{48, 16, 1.5} : Tolerance{};
}

// Why the program under test cannot run here, or nothing.
inline std::string cannotRun() {
    const char* program = windowsProgram();
    if (program == nullptr || std::string_view(program).find("/windows64/") != std::string::npos) {
        return {};
    }
    // The 32-bit program needs Wine's 32-bit loader, which needs a kernel
    // that runs 32-bit code.
    if (std::system("/usr/lib/wine/wine --version >/dev/null 2>&1") != 0) {
        return "this machine runs no 32-bit Windows program (no 32-bit Wine, or a kernel "
               "without 32-bit support)";
    }
    return {};
}

// Starts the program under test on `screen`.
inline Process launch(const VirtualScreen& screen, const std::vector<std::string>& arguments = {}) {
    if (const char* program = windowsProgram()) {
        std::vector<std::string> withProgram{program};
        withProgram.insert(withProgram.end(), arguments.begin(), arguments.end());
        // A prefix of its own in the program's build tree: unlike the in-process
        // tests' one, it lets a window manager (were there one) frame the window.
        const auto prefix =
            std::filesystem::path(program).parent_path().parent_path() / "wineprefix-e2e";
        // The prefix's Wine server lingers a few seconds after its last
        // program, keeping the desktop it made on that program's display: a
        // program of the next case would inherit its size and work area.
        const std::string server = "WINEPREFIX='" + prefix.string() + "' wineserver";
        // Whether one was running does not matter.
        [[maybe_unused]] const int stopped =
            std::system((server + " -k 2>/dev/null; " + server + " -w").c_str());
        return Process{screen,
                       VERNISSO_WINE_RUN,
                       withProgram,
                       {"VERNISSO_WINE_DISPLAY=" + screen.displayName(),
                        "WINEPREFIX=" + prefix.string(), "VERNISSO_WINE_MANAGED=1"}};
    }
    // Qt would follow a QT_QPA_PLATFORM=offscreen left in the environment by
    // in-process tests; this run must reach the X server. The suppressions
    // matter only to a sanitized build, whose leak check sets the exit status.
    return Process{
        screen,
        VERNISSO_PROGRAM,
        arguments,
        {"QT_QPA_PLATFORM=xcb", "LSAN_OPTIONS=suppressions=" VERNISSO_LSAN_SUPPRESSIONS}};
}

// The window opens centred: its frame, which a window manager may draw around
// the client area, so the client area lies within the frame's borders of it.
inline void expectCentred(const Rect& client, const Rect& bounds) {
    EXPECT_NEAR(client.x + client.width / 2, bounds.width / 2, 4);
    EXPECT_NEAR(client.y + client.height / 2, bounds.height / 2, 16);
}

// The decoded committed photograph `id` (as in assets/<id>.jpg).
inline const RgbImage& photograph(const std::string& id) {
    static std::map<std::string, RgbImage> cache;
    auto it = cache.find(id);
    if (it == cache.end()) {
        it = cache.emplace(id, loadJpeg(std::filesystem::path(VERNISSO_ASSETS) / (id + ".jpg")))
                 .first;
    }
    return it->second;
}

// The titles of `windows`, quoted, for a failure message.
inline std::string titlesOf(const std::vector<MappedWindow>& windows) {
    std::string titles;
    for (const MappedWindow& window : windows) {
        titles += " \"" + window.title + "\"";
    }
    return titles;
}

class ProgramOnScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string reason = cannotRun(); !reason.empty()) {
            GTEST_SKIP() << reason;
        }
        const auto found = screen.findWindow(kWindowTitle, kStartTimeout);
        ASSERT_TRUE(found) << "no window titled \"" << kWindowTitle << "\"";
        window = *found;
        client = screen.clientGeometry(window);
    }

    void TearDown() override {
        if (HasFailure()) {
            // Parameterised names hold slashes; the file stays in this folder.
            std::string name = std::string(testInfo()->test_suite_name()) + "." +
                               testInfo()->name() + ".screen.ppm";
            std::replace(name.begin(), name.end(), '/', '_');
            const auto path = std::filesystem::current_path() / name;
            writePpm(path, screen.capture(screen.bounds()));
            std::cerr << "screen saved as " << path << "\nprogram's standard error:\n"
                      << program.standardError() << "\n";
        }
    }

    static const ::testing::TestInfo* testInfo() {
        return ::testing::UnitTest::GetInstance()->current_test_info();
    }

    // A point of the client area in root coordinates.
    Point at(Point inClient) const { return {client.x + inClient.x, client.y + inClient.y}; }

    // Waits until the picture area shows photograph `id`, its caption labels
    // left out. Only "DeBase" carries the version label; elsewhere that place
    // must show the photograph. The program draws the decoded file unscaled
    // on a 24-bit screen, so nothing but an exact match is right (but for
    // the Windows decoder's tolerance).
    VirtualScreen::Match waitForPhotograph(const std::string& id) {
        std::vector<Rect> ignore{kCaptionBand};
        if (id == "DeBase") {
            ignore.push_back(kVersionLabel);
        }
        return screen.waitForMatch(kPicture.movedBy(client.origin()), photograph(id), ignore,
                                   pictureTolerance(), kStepTimeout);
    }

    VirtualScreen screen;
    Process program = launch(screen);
    WindowId window = 0;
    Rect client;
};

}  // namespace e2e
