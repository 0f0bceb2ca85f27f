// The window as it opens: its size and place, its controls' places, captions
// and fonts, the stacking of the overlapping ones and the keyboard order.
#include <gtest/gtest.h>

#include "program.h"
#include "window/texts.h"

namespace {

using runtime::PixelRect;
using testing_support::Key;
using testing_support::Program;

struct Placement {
    const char* name;
    PixelRect rect;  // pixels, in the parent's client area
};

// At 96 dots per inch, from the twips of the window's layout.
constexpr Placement kPlacements[] = {
    {"DeBase", {8, 6, 800, 600}},
    {"AB", {8, 6, 800, 600}},
    {"Cseul", {8, 6, 800, 600}},
    {"Bseul", {8, 6, 800, 600}},
    {"Aseul", {8, 6, 800, 600}},
    {"ABC", {8, 6, 800, 600}},
    {"BC", {8, 6, 800, 600}},
    {"XtremCapotNoir", {8, 6, 800, 600}},
    {"Xtrem", {8, 6, 800, 600}},
    {"AC", {8, 6, 800, 600}},
    {"lblTitre", {10, 16, 759, 32}},
    {"lblVersion", {545, 52, 181, 23}},
    {"Label2", {10, 16, 759, 32}},
    {"Label10", {10, 16, 759, 32}},
    {"OptionSobre", {10, 616, 79, 15}},
    {"OptionXtrem", {10, 644, 67, 15}},
    {"chkTeinteVT", {96, 616, 193, 17}},
    {"chkTeintePB", {194, 608, 129, 33}},
    {"chkRabaiss", {300, 610, 91, 33}},
    {"chkCapot", {96, 642, 83, 17}},
    {"cmdQuitter", {672, 628, 113, 25}},
    {"Label1", {444, 620, 187, 37}},
};

// Each test gets a fresh Program that has already run start(), so the window is open and the Load
// handler has run.
class Layout : public ::testing::Test {
  protected:
    void SetUp() override { program.start(); }
    Program program;
};

TEST_F(Layout, WindowIsCentredOnTheWorkAreaAtItsClientSize) {
    // The expected size is the client area's, not the frame's.
    const PixelRect client = program.platform().clientArea();
    EXPECT_EQ(client.width, 815);
    EXPECT_EQ(client.height, 669);
    const PixelRect work = program.platform().workArea();
    // Centred as a whole frame; the client area lies within a few pixels of
    // the centre, the frame's borders apart.
    EXPECT_NEAR(client.x + client.width / 2, work.x + work.width / 2, 4);
    // The vertical tolerance is wider because the caption bar lies only above the client area,
    // which shifts it further from the frame's centre than the side borders do.
    EXPECT_NEAR(client.y + client.height / 2, work.y + work.height / 2, 16);
}

TEST_F(Layout, EveryControlStandsAtItsPlace) {
    for (const Placement& placement : kPlacements) {
        // indexOf turns a control's name into the platform index that geometry, text and font all
        // take.
        EXPECT_EQ(program.platform().geometry(Program::indexOf(placement.name)), placement.rect)
            << placement.name;
    }
}

// Expected caption and font for one label; bold has no field because every label checked must be
// bold.
struct LabelText {
    const char* name;
    std::string caption;
    const char* face;
    int pixelHeight;
    bool italic;
};

TEST_F(Layout, LabelsAndButtonsCarryTheirCaptionsAndFonts) {
    // The title begins with window::kSiteHost, so this expectation follows that constant.
    const std::string site(window::kSiteHost);
    const LabelText kTexts[] = {
        {"lblTitre", site + "  -  Le site des Marvaux haut de gamme", "Verdana", 19, false},
        {"lblVersion", "Version 2", "Verdana", 15, false},
        {"Label2", "Vitres teintées", "Verdana", 19, false},
        {"Label3", "Pare-brise teinté", "Verdana", 19, false},
        {"Label4", "Rabaissement", "Verdana", 19, false},
        {"Label5", "Vitres + Pare-brise teintés", "Verdana", 19, false},
        {"Label6", "Pare-brise teinté + Rabaissement", "Verdana", 19, false},
        {"Label7", "La totale ! Vitres et Pare-Brise teintés + Rabaissement", "Verdana", 19, false},
        {"Label8", "Vitres teintées + Rabaissement", "Verdana", 19, false},
        {"Label9", "Kit carrosserie Xtrem Tuning", "Verdana", 19, false},
        {"Label10", "Kit carrosserie Xtrem Tuning + Capot noir", "Verdana", 19, false},
        {"Label1", "Personnaliser la Marvaux 791 du Webmaster !!!! ;o)", "Arial", 13, true},
    };
    for (const LabelText& label : kTexts) {
        SCOPED_TRACE(label.name);
        const auto index = Program::indexOf(label.name);
        EXPECT_EQ(program.platform().text(index), label.caption);
        const testing_support::SeenFont font = program.platform().font(index);
        EXPECT_EQ(font.face, label.face);
        EXPECT_EQ(font.pixelHeight, label.pixelHeight);
        // Every listed label is bold whatever its face; only Label1 is italic.
        EXPECT_TRUE(font.bold);
        EXPECT_EQ(font.italic, label.italic);
    }
    // One check box, one option button and the command button all share the small default dialog
    // font, which is not bold.
    for (const char* button : {"chkTeinteVT", "OptionXtrem", "cmdQuitter"}) {
        const testing_support::SeenFont font = program.platform().font(Program::indexOf(button));
        EXPECT_EQ(font.face, "MS Sans Serif") << button;
        EXPECT_EQ(font.pixelHeight, 11) << button;
        EXPECT_FALSE(font.bold) << button;
    }
}

TEST_F(Layout, StylingControlsAndQuitButtonStartAsStored) {
    struct Button {
        const char* name;
        const char* caption;
        std::int16_t value;
    };
    // The values are the stored states: -1 is the selected option and 0 is clear or unselected.
    // cmdQuitter has no value, so only its caption and visibility are checked.
    const Button kButtons[] = {
        {"OptionSobre", "Sobre :", -1},        {"OptionXtrem", "Extrême :", 0},
        {"chkTeinteVT", "Vitres teintées", 0}, {"chkTeintePB", "Pare-brise teinté", 0},
        {"chkRabaiss", "Rabaissement", 0},     {"chkCapot", "Capot noir", 0},
        {"cmdQuitter", "&Quitter", 0},
    };
    for (const Button& button : kButtons) {
        SCOPED_TRACE(button.name);
        EXPECT_EQ(program.platform().text(Program::indexOf(button.name)), button.caption);
        if (std::string_view(button.name) != "cmdQuitter") {
            EXPECT_EQ(program.value(button.name), button.value);
        }
        EXPECT_TRUE(program.isShown(button.name));
    }
}

// Hiding each uppermost box in turn uncovers the next one down.
TEST_F(Layout, PictureBoxesAreStackedDeBaseUppermost) {
    const char* kStacking[] = {"DeBase", "AB", "Cseul",          "Bseul", "Aseul",
                               "ABC",    "BC", "XtremCapotNoir", "Xtrem", "AC"};
    // This point lies inside every box's rectangle (8,6 to 808,606) but below all the caption
    // labels, so the hit lands on a picture box and not on a label.
    const testing_support::Point belowTheCaptions{400, 300};
    for (const char* box : kStacking) {
        EXPECT_EQ(program.controlAt(belowTheCaptions), box);
        // Hiding a box through the backend leaves the rest of the stack as it was, so each step
        // uncovers the next box down; once all ten are hidden, the point hits nothing.
        ASSERT_FALSE(
            program.platform().backend().setVisible(Program::indexOf(box), false).failed());
    }
    EXPECT_EQ(program.controlAt(belowTheCaptions), std::nullopt);
}

TEST_F(Layout, OverlappingBoxesLeaveEveryCheckSquareUncovered) {
    // At y 624 the check boxes' rectangles overlap, and where two overlap the one further right
    // owns the point. For example, x 194 lies in both chkTeinteVT and chkTeintePB and goes to
    // chkTeintePB, while x 193 stays with chkTeinteVT.
    const struct {
        testing_support::Point point;
        const char* owner;
    } kHits[] = {
        {{100, 624}, "chkTeinteVT"}, {{193, 624}, "chkTeinteVT"}, {{194, 624}, "chkTeintePB"},
        {{250, 624}, "chkTeintePB"}, {{299, 624}, "chkTeintePB"}, {{300, 624}, "chkRabaiss"},
        {{310, 624}, "chkRabaiss"},  {{390, 640}, "chkRabaiss"},
    };
    for (const auto& hit : kHits) {
        EXPECT_EQ(program.controlAt(hit.point), hit.owner) << hit.point.x << "," << hit.point.y;
    }
}

// All ten boxes are created visible, but only DeBase, the uppermost, is seen at the probe point.
TEST_F(Layout, StartsWithDeBaseShownAndSobreSelected) {
    EXPECT_TRUE(program.isShown("DeBase"));
    EXPECT_TRUE(program.isShown("lblTitre"));
    EXPECT_TRUE(program.isShown("lblVersion"));
    EXPECT_TRUE(program.isShown("Label1"));
    EXPECT_TRUE(program.platform().windowShown());
    EXPECT_EQ(program.controlAt({400, 300}), "DeBase");
}

// The window and its controls first, each picture decoded into its box, the
// icon, then the Load handler, which only shows DeBase: it neither hides nor
// reads anything.
TEST_F(Layout, CreationDecodesEveryPictureOnceThenRunsTheLoadHandler) {
    using testing_support::Access;
    using testing_support::Call;
    // Load is logged first, ahead of the picture and icon lets, and the handler's only call is the
    // final Visible let on DeBase.
    std::vector<Call> expected = {
        {{"frmPrinc", runtime::Interface::Form}, runtime::Member::Load, Access::Call}};
    // The pictures are decoded in stacking order, uppermost first.
    for (const char* box : {"DeBase", "AB", "Cseul", "Bseul", "Aseul", "ABC", "BC",
                            "XtremCapotNoir", "Xtrem", "AC"}) {
        expected.push_back(
            {{box, runtime::Interface::PictureBox}, runtime::Member::Picture, Access::Let});
    }
    expected.push_back(
        {{"frmPrinc", runtime::Interface::Form}, runtime::Member::Icon, Access::Let});
    expected.push_back(
        {{"DeBase", runtime::Interface::PictureBox}, runtime::Member::Visible, Access::Let});
    EXPECT_EQ(program.calls(), expected);
}

TEST_F(Layout, TabAndShiftTabVisitTheControlsInTheirOrder) {
    // focused() is optional; the "(none)" placeholder makes a missing focus show up as a readable
    // mismatch.
    std::vector<std::string_view> forward = {program.focused().value_or("(none)")};
    for (int i = 0; i < 6; ++i) {
        program.press(Key::Tab);
        forward.push_back(program.focused().value_or("(none)"));
    }
    // Six Tabs from chkTeinteVT pass six stops and come back to it. OptionXtrem never appears
    // because the option pair is one stop, entered here at the selected OptionSobre.
    EXPECT_EQ(forward, (std::vector<std::string_view>{"chkTeinteVT", "chkTeintePB", "chkRabaiss",
                                                      "cmdQuitter", "OptionSobre", "chkCapot",
                                                      "chkTeinteVT"}));
    std::vector<std::string_view> backward;
    for (int i = 0; i < 4; ++i) {
        program.press(Key::BackTab);
        backward.push_back(program.focused().value_or("(none)"));
    }
    // BackTab walks the same ring in reverse, starting from chkTeinteVT.
    EXPECT_EQ(backward, (std::vector<std::string_view>{"chkCapot", "OptionSobre", "cmdQuitter",
                                                       "chkRabaiss"}));
}

// The option pair is one stop, entered at the selected family.
TEST_F(Layout, TabEntersTheOptionPairAtTheSelectedFamily) {
    program.click("OptionXtrem");
    // Focus is placed on the stop just before the option pair, so one Tab must enter it.
    program.platform().focus(Program::indexOf("cmdQuitter"));
    program.press(Key::Tab);
    EXPECT_EQ(program.focused(), "OptionXtrem");
    program.press(Key::Tab);
    EXPECT_EQ(program.focused(), "chkCapot");
}

}  // namespace
