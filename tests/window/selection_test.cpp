// Choosing options with the mouse and the keyboard, and the photograph shown
// after every change.
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "program.h"

namespace {

using preview::Photo;
using runtime::Interface;
using runtime::Member;
using testing_support::Access;
using testing_support::Call;
using testing_support::Key;
using testing_support::Program;

using Photos = std::vector<Photo>;

// Whether clearing a box from code raises its Click, as some platforms do;
// the end state must not depend on it.
struct Behaviour {
    const char* name;
    bool clickOnChange;
};

// The first entry is the default for started. Tests that loop over both require the same end state
// either way.
constexpr Behaviour kBehaviours[] = {{"clear raises no Click", false},
                                     {"clear raises Click", true}};

std::unique_ptr<Program> started(const Behaviour& behaviour = kBehaviours[0]) {
    auto program = std::make_unique<Program>();
    // Set before start so that it holds from the first operation the program makes.
    program->recorder().clickOnChange = behaviour.clickOnChange;
    program->start();
    return program;
}
// One row: the sober boxes clicked in order, the single photograph expected, and its label's
// caption, or null for the base photograph, whose label is not checked.
struct SoberCase {
    std::vector<const char*> ticked;
    Photo photo;
    const char* caption;
};

TEST(Selection, EachSoberCombinationShowsItsPhotographAlone) {
    const SoberCase kCases[] = {
        {{}, Photo::DeBase, nullptr},
        {{"chkRabaiss"}, Photo::Cseul, "Rabaissement"},
        {{"chkTeintePB"}, Photo::Bseul, "Pare-brise teinté"},
        {{"chkTeintePB", "chkRabaiss"}, Photo::BC, "Pare-brise teinté + Rabaissement"},
        {{"chkTeinteVT"}, Photo::Aseul, "Vitres teintées"},
        {{"chkTeinteVT", "chkRabaiss"}, Photo::AC, "Vitres teintées + Rabaissement"},
        {{"chkTeinteVT", "chkTeintePB"}, Photo::AB, "Vitres + Pare-brise teintés"},
        {{"chkTeinteVT", "chkTeintePB", "chkRabaiss"},
         Photo::ABC,
         "La totale ! Vitres et Pare-Brise teintés + Rabaissement"},
    };
    for (const SoberCase& c : kCases) {
        SCOPED_TRACE(std::string(preview::photoName(c.photo)));
        // A fresh program per case, so no tick carries over from the previous one.
        auto program = started();
        // Ticking "Capot noir" first must change nothing in the sober family.
        program->click("chkCapot");
        EXPECT_EQ(program->shownPhotos(), Photos{Photo::DeBase});
        for (const char* box : c.ticked) {
            program->click(box);
        }
        EXPECT_EQ(program->shownPhotos(), Photos{c.photo});
        // On Win32, controlAt skips invisible children, so the hit at this point must be the one
        // box left shown.
        EXPECT_EQ(program->controlAt({400, 300}), preview::photoName(c.photo));
        if (c.caption != nullptr) {
            // The box's caption label, listed right after it.
            const auto label = window::photoBox(c.photo) + 1;
            // Compared as UTF-8 text, accents included.
            EXPECT_EQ(program->platform().text(label), c.caption);
            EXPECT_TRUE(program->platform().isShown(label));
        }
    }
}

TEST(Selection, ExtremeFamilyFollowsOnlyTheBonnetBox) {
    // sober runs from 0 to 7, each value one subset of the three sober boxes.
    for (int sober = 0; sober < 8; ++sober) {
        SCOPED_TRACE(sober);
        auto program = started();
        program->click("OptionXtrem");
        EXPECT_EQ(program->shownPhotos(), Photos{Photo::Xtrem});
        // Sober boxes ticked now are kept but change nothing here.
        const char* kSober[] = {"chkTeinteVT", "chkTeintePB", "chkRabaiss"};
        for (int bit = 0; bit < 3; ++bit) {
            // The mask 4 >> bit picks a box: sober 5 (binary 101) ticks chkTeinteVT (mask 4) and
            // chkRabaiss (mask 1), and leaves chkTeintePB alone.
            if (sober & (4 >> bit)) {
                program->click(kSober[bit]);
                EXPECT_EQ(program->value(kSober[bit]), 1);
            }
        }
        EXPECT_EQ(program->shownPhotos(), Photos{Photo::Xtrem});
        // The bonnet box alone switches between the two extreme photographs, and a second click
        // returns to the first one.
        program->click("chkCapot");
        EXPECT_EQ(program->shownPhotos(), Photos{Photo::XtremCapotNoir});
        program->click("chkCapot");
        EXPECT_EQ(program->shownPhotos(), Photos{Photo::Xtrem});
    }
}

struct SwitchRow {
    const char* description;
    bool startExtreme;
    std::vector<const char*> tickBefore;  // clicked in the starting family
    std::vector<const char*> select;      // option buttons clicked in turn
    // Holds one photograph for each entry of select, matched by index.
    std::vector<Photo> shownAfterEach;
    std::vector<const char*> tickedAtEnd;
};

// Every box is checked at the end; any box absent from tickedAtEnd must read 0.
const char* const kBoxes[] = {"chkTeinteVT", "chkTeintePB", "chkRabaiss", "chkCapot"};

TEST(FamilySwitch, FollowsTheSwitchTableOnEveryPlatformBehaviour) {
    const SwitchRow kRows[] = {
        {"sober boxes dropped on entering extreme",
         false,
         {"chkTeinteVT", "chkTeintePB", "chkRabaiss"},
         {"OptionXtrem"},
         {Photo::Xtrem},
         {}},
        {"bonnet ticked in sober takes effect",
         false,
         {"chkCapot", "chkTeintePB"},
         {"OptionXtrem"},
         {Photo::XtremCapotNoir},
         {"chkCapot"}},
        {"bonnet dropped on entering sober",
         true,
         {"chkCapot"},
         {"OptionSobre"},
         {Photo::DeBase},
         {}},
        {"sober boxes ticked in extreme take effect",
         true,
         {"chkTeinteVT", "chkRabaiss", "chkCapot"},
         {"OptionSobre"},
         {Photo::AC},
         {"chkTeinteVT", "chkRabaiss"}},
        {"sober choices do not come back",
         false,
         {"chkTeinteVT"},
         {"OptionXtrem", "OptionSobre"},
         {Photo::Xtrem, Photo::DeBase},
         {}},
        {"extreme choices do not come back",
         true,
         {"chkCapot"},
         {"OptionSobre", "OptionXtrem"},
         {Photo::DeBase, Photo::Xtrem},
         {}},
    };
    // Each row is run under both behaviours, with a fresh program each time.
    for (const Behaviour& behaviour : kBehaviours) {
        for (const SwitchRow& row : kRows) {
            SCOPED_TRACE(std::string(behaviour.name) + ": " + row.description);
            auto program = started(behaviour);
            if (row.startExtreme) {
                program->click("OptionXtrem");
            }
            for (const char* box : row.tickBefore) {
                program->click(box);
            }
            for (std::size_t i = 0; i < row.select.size(); ++i) {
                program->click(row.select[i]);
                // A selected option button reads -1 in these checks.
                EXPECT_EQ(program->value(row.select[i]), -1);
                EXPECT_EQ(program->shownPhotos(), Photos{row.shownAfterEach[i]});
            }
            for (const char* box : kBoxes) {
                const bool ticked = std::find_if(row.tickedAtEnd.begin(), row.tickedAtEnd.end(),
                                                 [&](const char* t) {
                                                     // Compared as text, because equal names need not
                                                     // share a pointer.
                                                     return std::string_view(t) == box;
                                                 }) != row.tickedAtEnd.end();
                // Streaming the box's name identifies which box failed.
                EXPECT_EQ(program->value(box), ticked ? 1 : 0) << box;
            }
        }
    }
}

// Clicking the family already selected runs its handler again: it clears the
// other family's boxes, and the photograph stays.
TEST(FamilySwitch, SelectingTheSelectedFamilyAgainKeepsThePhotograph) {
    auto program = started();
    program->click("chkTeinteVT");
    program->click("chkCapot");
    program->click("OptionSobre");
    EXPECT_EQ(program->value("OptionSobre"), -1);
    // chkCapot belongs to the extreme family, so selecting sober again clears it, while the sober
    // chkTeinteVT stays ticked.
    EXPECT_EQ(program->value("chkCapot"), 0);
    EXPECT_EQ(program->value("chkTeinteVT"), 1);
    EXPECT_EQ(program->shownPhotos(), Photos{Photo::Aseul});
}

TEST(FamilySwitch, ArrowKeysMoveBetweenTheTwoFamilies) {
    auto program = started();
    program->click("chkTeinteVT");
    // Down from the sober option selects the extreme one and runs its handler, which clears the
    // sober box.
    program->press("OptionSobre", Key::Down);
    EXPECT_EQ(program->value("OptionXtrem"), -1);
    EXPECT_EQ(program->value("chkTeinteVT"), 0);
    EXPECT_EQ(program->shownPhotos(), Photos{Photo::Xtrem});
    // With no control named, the key goes to the focus, which the arrow left on the extreme
    // option.
    program->press(Key::Up);
    EXPECT_EQ(program->value("OptionSobre"), -1);
    EXPECT_EQ(program->shownPhotos(), Photos{Photo::DeBase});
}

TEST(Selection, ClicksOnOverlapsReachTheUpperBox) {
    auto program = started();
    // A point where chkTeintePB overlaps chkTeinteVT: only the upper box may change.
    program->clickAt({250, 624});
    EXPECT_EQ(program->value("chkTeintePB"), 1);
    EXPECT_EQ(program->value("chkTeinteVT"), 0);
    // The same check for chkRabaiss over chkTeintePB: the box below keeps its tick.
    program->clickAt({310, 624});
    EXPECT_EQ(program->value("chkRabaiss"), 1);
    EXPECT_EQ(program->value("chkTeintePB"), 1);
    EXPECT_EQ(program->shownPhotos(), Photos{Photo::BC});
}

TEST(Selection, SpaceTogglesTheFocusedBox) {
    auto program = started();
    // Asserted, so that Space is never sent to some other control when the initial focus differs.
    ASSERT_EQ(program->focused(), "chkTeinteVT");
    program->press(Key::Space);
    EXPECT_EQ(program->value("chkTeinteVT"), 1);
    EXPECT_EQ(program->shownPhotos(), Photos{Photo::Aseul});
    program->press(Key::Space);
    EXPECT_EQ(program->value("chkTeinteVT"), 0);
    EXPECT_EQ(program->shownPhotos(), Photos{Photo::DeBase});
}

TEST(Selection, EachClickHidesAllThenReadsTheFamilyAndItsBoxesInOrder) {
    auto program = started();
    const auto get = [](const char* name, Interface iface) {
        return Call{{name, iface}, Member::Value, Access::Get};
    };
    const auto setVisible = [](Photo photo) {
        return Call{
            {preview::photoName(photo), Interface::PictureBox}, Member::Visible, Access::Let};
    };
    // One Visible write per photograph, in kPhotos order, expected before any read.
    std::vector<Call> hideAll;
    for (const Photo photo : preview::kPhotos) {
        hideAll.push_back(setVisible(photo));
    }

    // Cleared after start, so only the click's own calls are compared.
    program->calls().clear();
    program->click("chkTeintePB");
    // The sober handler hides all, reads the option, reads the three sober boxes, then shows one
    // photograph; it never reads chkCapot.
    std::vector<Call> sober = hideAll;
    sober.insert(sober.end(),
                 {get("OptionSobre", Interface::OptionButton),
                  get("chkTeinteVT", Interface::CheckBox), get("chkTeintePB", Interface::CheckBox),
                  get("chkRabaiss", Interface::CheckBox), setVisible(Photo::Bseul)});
    EXPECT_EQ(program->calls(), sober);

    program->click("OptionXtrem");
    // Cleared after the switch, so only chkCapot's click is compared: the extreme handler reads
    // just OptionSobre and chkCapot.
    program->calls().clear();
    program->click("chkCapot");
    std::vector<Call> extreme = hideAll;
    extreme.insert(extreme.end(),
                   {get("OptionSobre", Interface::OptionButton),
                    get("chkCapot", Interface::CheckBox), setVisible(Photo::XtremCapotNoir)});
    EXPECT_EQ(program->calls(), extreme);
}

// A box state the user cannot give (greyed) matches no sober photograph.
TEST(Selection, GreyedSoberBoxShowsNoPhotograph) {
    auto program = started();
    // Set through the platform's backend rather than by a click, since a user cannot give this
    // state.
    ASSERT_FALSE(program->platform()
                     .backend()
                     .setState(Program::indexOf("chkTeintePB"), runtime::ButtonState::Greyed)
                     .failed());
    program->click("chkTeinteVT");
    // After the hide-all, no row matches a greyed box, so nothing is shown.
    EXPECT_TRUE(program->shownPhotos().empty());
    program->click("OptionXtrem");
    // The extreme family ignores the sober boxes, so its photograph returns.
    EXPECT_EQ(program->shownPhotos(), Photos{Photo::Xtrem});
}

TEST(Selection, RandomUseAlwaysShowsTheOnePhotographOfTheRule) {
    auto program = started();
    // The fixed seed makes the action sequence repeatable; the step count comes from
    // VERNISSO_RANDOM_STEPS at build time.
    std::mt19937 random(20261214);
    for (int step = 0; step < VERNISSO_RANDOM_STEPS; ++step) {
        program->randomAction(random);
        // The loop stops at the first step whose check fails fatally, and reports that step's
        // number.
        ASSERT_NO_FATAL_FAILURE(program->expectTheRulesPhotographAlone()) << "step " << step;
    }
}

// A long run, as a person who keeps the program open all day: the same
// check after every action, and no memory kept from one action to the next.
// Run by its own CTest entry (label endurance), not with the others.
TEST(Endurance, DISABLED_ManyRandomActionsKeepThePhotographAndTheMemory) {
    auto program = started();
    std::mt19937 random(20261215);
    // Memory is measured only after kWarmUp actions, so start-up allocations are left out. With
    // 1000 steps or fewer, warm stays 0 and the limit is the 1 MiB margin alone.
    constexpr int kWarmUp = 1000;
    std::size_t warm = 0;
    for (int step = 0; step < VERNISSO_ENDURANCE_STEPS; ++step) {
        if (step == kWarmUp) {
            warm = testing_support::residentBytes();
        }
        program->randomAction(random);
        ASSERT_NO_FATAL_FAILURE(program->expectTheRulesPhotographAlone()) << "step " << step;
        // What a message loop does between two actions, and the recording
        // is the test's, not the program's.
        program->platform().processEvents(0);
        program->calls().clear();
    }
    const std::size_t end = testing_support::residentBytes();
    // The allowed growth is 1u << 20 = 1,048,576 bytes.
    EXPECT_LE(end, warm + (1u << 20))
        << "resident memory grew from " << warm << " to " << end << " bytes";
}
}  // namespace
