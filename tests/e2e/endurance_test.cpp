// A long day's use through the screen: thousands of real clicks, each
// followed by the photograph that the rule gives, and no memory kept from one
// click to the next. Run by its own CTest entries (label endurance).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "preview/selection.h"
#include "tests/e2e/vernisso.h"

namespace e2e {
namespace {

// Where a person clicks each styling control (client coordinates), and the
// part of it that shows its state.
struct Control {
    Point click;
    Rect shows;
};

constexpr Control kBoxes[] = {
    {{140, 624}, {96, 616, 98, 17}},    // Vitres teintées
    {{250, 624}, {194, 608, 106, 33}},  // Pare-brise teinté
    {{310, 624}, {300, 610, 91, 33}},   // Rabaissement
    {{110, 650}, {96, 642, 83, 17}},    // Capot noir
};
constexpr Control kSobre{{20, 623}, {10, 616, 79, 15}};
constexpr Control kExtreme{{20, 651}, {10, 644, 67, 15}};

// What the user has chosen, as the program should hold it.
struct Choice {
    bool sober = true;
    bool ticked[4] = {};

    std::string photograph() const {
        const auto state = [this](int box) -> std::int16_t { return ticked[box] ? 1 : 0; };
        const auto photo = sober ? *preview::soberPhoto(state(0), state(1), state(2))
                                 : preview::extremePhoto(state(3));
        return std::string(preview::photoName(photo));
    }
};

constexpr int kClicks = 2000;
constexpr int kWarmUp = 100;

using Endurance = ProgramOnScreen;

TEST_F(Endurance, DISABLED_ThousandsOfClicksKeepThePhotographAndTheMemory) {
    ASSERT_TRUE(pictureTolerance().admits(waitForPhotograph("DeBase").difference));
    std::mt19937 random(20261214);
    Choice choice;
    std::size_t warm = 0;
    for (int step = 0; step < kClicks; ++step) {
        if (step == kWarmUp) {
            warm = program.residentBytes("Vernisso791");
        }
        // A box, or the family not selected (the selected one shows no change).
        const int pick = std::uniform_int_distribution<int>(0, 4)(random);
        const Control& control = pick < 4 ? kBoxes[pick] : choice.sober ? kExtreme : kSobre;
        if (pick < 4) {
            choice.ticked[pick] = !choice.ticked[pick];
        } else {
            choice.sober = !choice.sober;
            for (int box = 0; box < 4; ++box) {
                // Entering a family clears the boxes of the family left.
                choice.ticked[box] = choice.ticked[box] && ((box == 3) == !choice.sober);
            }
        }
        const Rect shows = control.shows.movedBy(client.origin());
        const RgbImage before = screen.capture(shows);
        screen.click(at(control.click));
        ASSERT_TRUE(screen.waitForChange(shows, before, kStepTimeout)) << "step " << step;
        const auto shown = waitForPhotograph(choice.photograph());
        ASSERT_TRUE(pictureTolerance().admits(shown.difference))
            << "step " << step << ", " << choice.photograph() << ": " << shown.difference;
    }
    const std::size_t end = program.residentBytes("Vernisso791");
    RecordProperty("resident_bytes_after_warm_up", std::to_string(warm));
    RecordProperty("resident_bytes_at_end", std::to_string(end));
    ASSERT_GT(warm, 0u) << "the program's process was not found";
    EXPECT_LE(end, warm + (1u << 20)) << "resident memory grew from " << warm << " to " << end;
}

}  // namespace
}  // namespace e2e
