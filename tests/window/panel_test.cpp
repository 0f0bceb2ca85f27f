// Hiding the photographs, and what the Load handler and ToutMasquer do when a
// call fails.
#include <QLabel>

#include <gtest/gtest.h>

#include "program.h"

namespace {

using preview::Photo;
using runtime::Access;
using runtime::Call;
using runtime::Interface;
using runtime::Member;
using testing_support::Program;

constexpr runtime::Status kFailure{static_cast<std::int32_t>(0x800A0005)};

Call setVisible(Photo photo) {
    return {{preview::photoName(photo), Interface::PictureBox}, Member::Visible, Access::Let};
}

runtime::Status runToutMasquer(Program& program) {
    return program.runtime().invoke(Member::ToutMasquer,
                                    [&] { return program.form().ToutMasquer(); });
}

TEST(ToutMasquer, HidesAllTenWithTheirLabelsInIdentifierOrder) {
    Program program;
    program.start();
    ASSERT_EQ(program.shownPhotos().size(), 10u) << "all ten are created visible";
    program.calls.clear();

    EXPECT_EQ(runToutMasquer(program), runtime::kOk);

    EXPECT_TRUE(program.shownPhotos().empty());
    for (const char* label : {"lblTitre", "lblVersion", "Label2", "Label10"}) {
        EXPECT_FALSE(program.isShown(label)) << label;
    }
    EXPECT_TRUE(program.isShown("Label1")) << "it lies on the window, not in a box";
    std::vector<Call> expected = {{program.runtime().window(), Member::ToutMasquer, Access::Call}};
    for (const Photo photo : preview::kPhotos) {
        expected.push_back(setVisible(photo));
    }
    EXPECT_EQ(program.calls, expected);
}

TEST(ToutMasquer, RunTwiceSetsEveryBoxAgainAndStillSucceeds) {
    Program program;
    program.start();
    ASSERT_EQ(runToutMasquer(program), runtime::kOk);
    program.calls.clear();

    EXPECT_EQ(runToutMasquer(program), runtime::kOk);

    EXPECT_TRUE(program.shownPhotos().empty());
    EXPECT_EQ(program.calls.size(), 11u);
    EXPECT_TRUE(program.raised.empty());
}

TEST(ToutMasquer, ShowingABoxAgainShowsItsLabelsUnchanged) {
    Program program;
    program.start();
    ASSERT_EQ(runToutMasquer(program), runtime::kOk);
    program.backend().setVisible(testing_support::indexOf("DeBase"), true);
    EXPECT_TRUE(program.isShown("lblTitre"));
    EXPECT_TRUE(program.isShown("lblVersion"));
    EXPECT_EQ(qobject_cast<QLabel*>(program.widget("lblVersion"))->text(), "Version 2");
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

        std::vector<Photo> expectedShown(preview::kPhotos.begin() + static_cast<long>(k),
                                         preview::kPhotos.end());
        EXPECT_EQ(program.shownPhotos(), expectedShown);
        ASSERT_EQ(program.raised.size(), 1u);
        EXPECT_EQ(
            program.raised[0],
            (runtime::RaisedError{
                kFailure, {preview::photoName(failing), Interface::PictureBox}, Member::Visible}));
    }
}

TEST(ChargementFenetre, OnlyShowsDeBase) {
    Program program;
    program.start();
    EXPECT_EQ(program.calls, std::vector<Call>{setVisible(Photo::DeBase)});
    EXPECT_TRUE(program.raised.empty());
    EXPECT_TRUE(program.window()->isVisible());
}

// The error leaves the Load handler: the runtime reports it and the window
// never opens.
TEST(ChargementFenetre, AFailingShowEndsTheProgramBeforeTheWindowOpens) {
    Program program;
    program.failWhen([](const Call& call) { return call == setVisible(Photo::DeBase); }, kFailure);

    program.start();

    ASSERT_EQ(program.raised.size(), 1u);
    EXPECT_EQ(program.raised[0].object.name, "DeBase");
    EXPECT_EQ(program.raised[0].member, Member::Visible);
    EXPECT_TRUE(program.backend().ended());
    EXPECT_NE(program.backend().exitStatus(), 0);
    EXPECT_EQ(program.backend().run(), program.backend().exitStatus());
    EXPECT_FALSE(program.window()->isVisible());
    ASSERT_EQ(program.boxes.size(), 1u);
    EXPECT_TRUE(program.boxes[0].text.contains("DeBase.Visible"));
    EXPECT_TRUE(program.boxes[0].text.contains("0x800A0005"));
}

}  // namespace
