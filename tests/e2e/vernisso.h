#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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
    // on a 24-bit screen, so nothing but an exact match is right.
    VirtualScreen::Match waitForPhotograph(const std::string& id) {
        std::vector<Rect> ignore{kCaptionBand};
        if (id == "DeBase") {
            ignore.push_back(kVersionLabel);
        }
        return screen.waitForMatch(kPicture.movedBy(client.origin()), photograph(id), ignore, 0,
                                   kStepTimeout);
    }

    VirtualScreen screen;
    // Qt would follow a QT_QPA_PLATFORM=offscreen left in the environment by
    // in-process tests; this run must reach the X server. The suppressions
    // matter only to a sanitized build, whose leak check sets the exit status.
    Process program{
        screen,
        VERNISSO_PROGRAM,
        {},
        {"QT_QPA_PLATFORM=xcb", "LSAN_OPTIONS=suppressions=" VERNISSO_LSAN_SUPPRESSIONS}};
    WindowId window = 0;
    Rect client;
};

}  // namespace e2e
