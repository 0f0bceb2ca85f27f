// Hiding the photographs, and what the Load handler and ToutMasquer do when a
// call fails.
#include <gtest/gtest.h>

#include "program.h"

namespace {

using preview::Photo;
using runtime::Interface;
using runtime::Member;
using testing_support::Access;
using testing_support::Call;
using testing_support::Program;

// A failing status that must come back unchanged, both as ToutMasquer's return value and in
// hexadecimal in the report text.
constexpr runtime::Status kFailure{static_cast<std::int32_t>(0x800A0005)};

// The logged call that hides or shows a photograph's box; photoName gives the box's control name.
Call setVisible(Photo photo) {
    return {{preview::photoName(photo), Interface::PictureBox}, Member::Visible, Access::Let};
}

// Calls ToutMasquer on the form directly, outside any handler, so its status returns to the test
// instead of being raised.
runtime::Status runToutMasquer(Program& program) {
    return program.form().ToutMasquer();
}

TEST(ToutMasquer, HidesAllTenWithTheirLabelsInIdentifierOrder) {
    Program program;
    program.start();
    ASSERT_EQ(program.shownPhotos().size(), 10u) << "all ten are created visible";
    // Clearing the log after start leaves only ToutMasquer's own calls in it.
    program.calls().clear();

    EXPECT_EQ(runToutMasquer(program), runtime::kOk);

    EXPECT_TRUE(program.shownPhotos().empty());
    // The labels inside the picture boxes hide along with their box, even though ToutMasquer makes
    // no call for them.
    for (const char* label : {"lblTitre", "lblVersion", "Label2", "Label10"}) {
        EXPECT_FALSE(program.isShown(label)) << label;
    }
    EXPECT_TRUE(program.isShown("Label1")) << "it lies on the window, not in a box";
    EXPECT_EQ(program.controlAt({400, 300}), std::nullopt) << "the window shows through";
    std::vector<Call> expected;
    for (const Photo photo : preview::kPhotos) {
        expected.push_back(setVisible(photo));
    }
    EXPECT_EQ(program.calls(), expected);
}

TEST(ToutMasquer, RunTwiceSetsEveryBoxAgainAndStillSucceeds) {
    Program program;
    program.start();
    ASSERT_EQ(runToutMasquer(program), runtime::kOk);
    program.calls().clear();

    EXPECT_EQ(runToutMasquer(program), runtime::kOk);

    EXPECT_TRUE(program.shownPhotos().empty());
    // Ten calls again: ToutMasquer sets every box whether or not it is already hidden.
    EXPECT_EQ(program.calls().size(), 10u);
    EXPECT_TRUE(program.raised().empty());
}

TEST(ToutMasquer, ShowingABoxAgainShowsItsLabelsUnchanged) {
    Program program;
    program.start();
    ASSERT_EQ(runToutMasquer(program), runtime::kOk);
    // Only the box is shown again; its labels follow it and keep their text.
    ASSERT_FALSE(
        program.platform().backend().setVisible(Program::indexOf("DeBase"), true).failed());
    EXPECT_TRUE(program.isShown("lblTitre"));
    EXPECT_TRUE(program.isShown("lblVersion"));
    EXPECT_EQ(program.platform().text(Program::indexOf("lblVersion")), "Version 2");
}

// A failure at box k leaves the boxes before it hidden, it and those after it
// as they were, and comes back to the caller as ToutMasquer's status.
TEST(ToutMasquer, StopsAtTheFailingBoxAndHandsItsStatusBack) {
    for (std::size_t k = 0; k < preview::kPhotos.size(); ++k) {
        const Photo failing = preview::kPhotos[k];
        SCOPED_TRACE(std::string(preview::photoName(failing)));
        Program program;
        program.start();
        program.failWhen([&](const Call& call) { return call == setVisible(failing); }, kFailure);

        EXPECT_EQ(runToutMasquer(program), kFailure);

        // Boxes from k onward stay shown: the failing box's own let did not take effect, and the
        // boxes after it were never reached.
        std::vector<Photo> expectedShown(preview::kPhotos.begin() + static_cast<long>(k),
                                         preview::kPhotos.end());
        EXPECT_EQ(program.shownPhotos(), expectedShown);
        EXPECT_EQ(program.calls().back(), setVisible(failing));
        EXPECT_FALSE(program.ended()) << "the status is the caller's to raise";
    }
}

// The error leaves the Load handler: the runtime reports it and the window
// never opens.
TEST(ChargementFenetre, AFailingShowEndsTheProgramBeforeTheWindowOpens) {
    Program program;
    // DeBase's Visible let is the Load handler's only call, so failing it fails the handler
    // itself.
    program.failWhen([](const Call& call) { return call == setVisible(Photo::DeBase); }, kFailure);

    program.start();

    EXPECT_EQ(program.raised(),
              (std::vector<runtime::RaisedError>{
                  {kFailure, {"DeBase", Interface::PictureBox}, Member::Visible}}));
    EXPECT_TRUE(program.ended());
    EXPECT_EQ(program.exitStatus(), 1);
    EXPECT_EQ(program.run(), 1);
    EXPECT_FALSE(program.platform().windowShown());
    ASSERT_EQ(program.boxes.size(), 1u);
    EXPECT_NE(program.boxes[0].text.find("DeBase.Visible"), std::string::npos);
    EXPECT_NE(program.boxes[0].text.find("0x800A0005"), std::string::npos);
}

}  // namespace
