#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/e2e/vernisso.h"

namespace e2e {
namespace {

// Where a person clicks a control, and the part of it that shows its state
// (client coordinates). The sober boxes overlap: each point lies in the part
// of its box that no other box covers, and those of "Pare-brise teinté" and
// "Rabaissement" also lie inside the box beneath, so a wrong stacking order
// sends the click to the wrong box.
struct Control {
    const char* name;
    Point click;
    Rect shows;
};

constexpr Control kVitres{"Vitres teintées", {140, 624}, {96, 616, 98, 17}};
constexpr Control kPareBrise{"Pare-brise teinté", {250, 624}, {194, 608, 106, 33}};
constexpr Control kRabaissement{"Rabaissement", {310, 624}, {300, 610, 91, 33}};
constexpr Control kCapot{"Capot noir", {110, 650}, {96, 642, 83, 17}};
constexpr Control kSobre{"Sobre :", {20, 623}, {10, 616, 79, 15}};
constexpr Control kExtreme{"Extrême :", {20, 651}, {10, 644, 67, 15}};

struct Step {
    const Control& clicked;
    const char* photograph;  // shown once the click has been handled
};

// From the start (sober family, four boxes clear, DeBase), every photograph
// at least once, every box toggled both ways, boxes of the family not
// selected ticked without effect, and both family switches with the boxes
// of the family left cleared and those of the family entered kept.
constexpr std::array kSteps{
    Step{kVitres, "Aseul"},
    Step{kPareBrise, "AB"},
    Step{kRabaissement, "ABC"},
    Step{kVitres, "BC"},
    Step{kPareBrise, "Cseul"},
    Step{kVitres, "AC"},
    Step{kRabaissement, "Aseul"},
    Step{kVitres, "DeBase"},
    Step{kPareBrise, "Bseul"},
    Step{kCapot, "Bseul"},             // the extreme family's box: nothing changes
    Step{kExtreme, "XtremCapotNoir"},  // clears the sober boxes, keeps "Capot noir"
    Step{kCapot, "Xtrem"},
    Step{kVitres, "Xtrem"},  // sober boxes: nothing changes
    Step{kRabaissement, "Xtrem"},
    Step{kSobre, "AC"},  // keeps both, clears "Capot noir" (not ticked here)
    Step{kCapot, "AC"},
    Step{kExtreme, "XtremCapotNoir"},
    Step{kSobre, "DeBase"},  // the sober boxes were cleared on leaving
};

using Switching = ProgramOnScreen;

TEST_F(Switching, PointerClicksOnTheControlsShowTheMatchingPhotograph) {
    ASSERT_TRUE(pictureTolerance().admits(waitForPhotograph("DeBase").difference));
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
        const Step& step = kSteps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1) + ": click \"" + step.clicked.name +
                     "\", expect " + step.photograph);
        const Rect shows = step.clicked.shows.movedBy(client.origin());
        const RgbImage before = screen.capture(shows);
        screen.click(at(step.clicked.click));
        // Once the control shows its new state the click has been handled,
        // also on the steps where the photograph must stay.
        ASSERT_TRUE(screen.waitForChange(shows, before, kStepTimeout))
            << "the control did not react to the click";
        const auto shown = waitForPhotograph(step.photograph);
        ASSERT_TRUE(pictureTolerance().admits(shown.difference)) << shown.difference;
    }
}

}  // namespace
}  // namespace e2e
