// The Quit button, its information box, and what an error leaving a handler does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "program.h"
#include "window/runtime/text.h"
#include "window/texts.h"

namespace {

using runtime::Interface;
using runtime::Member;
using testing_support::Access;
using testing_support::BoxClosing;
using testing_support::Call;
using testing_support::Key;
using testing_support::Program;

// The two lines of the Quit box, built as the tests expect to find them.
const std::string kSiteLine = "Retrouvez-nous sur " + std::string(window::kSiteHost) + " !!!";
const std::string kCreditLine = "Réalisation : " + std::string(window::kCreditPage);
// The one call a quit is expected to make through the recorder.
const Call kUnload{{"Global", Interface::Global}, Member::Unload, Access::Call};

TEST(Quit, HandsOverTheTwoLinesJoinedByTwoCarriageReturns) {
    Program program;
    program.start();

    program.click("cmdQuitter");

    ASSERT_EQ(program.recorder().messageBoxes.size(), 1u);
    const runtime::MessageBoxRequest& handed = program.recorder().messageBoxes[0];
    // The request carries two carriage returns between the lines, where the box on screen shows an
    // empty line; both sides are checked in the next test.
    EXPECT_EQ(runtime::toUtf8(handed.prompt), kSiteLine + "\r\r" + kCreditLine);
    EXPECT_EQ(handed.icon, runtime::MessageIcon::Information);
    EXPECT_EQ(runtime::toUtf8(handed.title), window::kRightsNotice);
    EXPECT_TRUE(window::kCreditPage.starts_with("https://"));
}

TEST(Quit, ShowsAnInformationBoxOverTheWindowThenEnds) {
    Program program;
    program.start();
    program.click("chkTeinteVT");
    // The earlier click leaves state behind, and clearing the calls leaves only what Quit itself
    // makes.
    program.calls().clear();

    program.click("cmdQuitter");

    ASSERT_EQ(program.boxes.size(), 1u);
    const testing_support::SeenBox& box = program.boxes[0];
    EXPECT_EQ(box.title, window::kRightsNotice);
    EXPECT_EQ(box.text, kSiteLine + "\n\n" + kCreditLine) << "an empty line between the two";
    EXPECT_EQ(box.icon, runtime::MessageIcon::Information);
    EXPECT_TRUE(box.okOnly);
    // The box was seen while the window was still on screen, before the unload.
    EXPECT_TRUE(box.windowStillShown);

    EXPECT_EQ(program.calls(), std::vector<Call>{kUnload});
    EXPECT_FALSE(program.platform().windowShown());
    EXPECT_TRUE(program.ended());
    EXPECT_EQ(program.exitStatus(), 0);
}

TEST(Quit, EveryWayOfClosingTheBoxEndsTheProgram) {
    const struct {
        const char* way;
        BoxClosing closing;
    } kWays[] = {
        {"OK", BoxClosing::OkButton},
        {"Enter", BoxClosing::Enter},
        {"Escape", BoxClosing::Escape},
        {"close button", BoxClosing::CloseButton},
    };
    for (const auto& way : kWays) {
        SCOPED_TRACE(way.way);
        Program program;
        // Each way gets a fresh Program, and the closing way is set before start() so it replaces
        // the OK-button default.
        program.closeBoxesBy(way.closing);
        program.start();
        program.click("cmdQuitter");
        EXPECT_EQ(program.boxes.size(), 1u);
        EXPECT_TRUE(program.ended());
        EXPECT_EQ(program.exitStatus(), 0);
        EXPECT_FALSE(program.platform().windowShown());
    }
}

TEST(Quit, AltQPressesTheButton) {
    Program program;
    program.start();
    program.press("chkRabaiss", Key::AltQ);
    // The mnemonic's click is handled later by the event loop, so 200 ms of events let it show the
    // box and end the program.
    program.platform().processEvents(200);
    EXPECT_TRUE(program.ended());
    EXPECT_EQ(program.boxes.size(), 1u);
    EXPECT_EQ(program.exitStatus(), 0);
}

TEST(Quit, NeitherEscapeNorEnterPressesItFromAnotherControl) {
    Program program;
    program.start();
    // Escape and Return go to each control in turn, with the focus moved to it first.
    for (const char* control : {"chkTeinteVT", "OptionSobre", "chkCapot"}) {
        program.press(control, Key::Escape);
        program.press(control, Key::Return);
    }
    program.platform().processEvents(200);  // past the delay of an animated click
    EXPECT_TRUE(program.boxes.empty());
    EXPECT_FALSE(program.ended());
    EXPECT_TRUE(program.platform().windowShown());
}

TEST(Quit, EnterPressesItWhenItHasTheFocus) {
    Program program;
    program.start();
    program.press("cmdQuitter", Key::Return);
    program.platform().processEvents(200);
    EXPECT_EQ(program.boxes.size(), 1u);
    EXPECT_TRUE(program.ended());
}

// The error raised by the unload leaves the handler: the runtime reports it
// and the program ends all the same, with a failing status.
TEST(Quit, AFailingUnloadIsReportedAndTheProgramStillEnds) {
    Program program;
    program.start();
    // Set after start(), so only the unload at quit fails, not anything the Load handler does.
    program.failWhen([](const Call& call) { return call.member == Member::Unload; });

    program.click("cmdQuitter");

    EXPECT_EQ(program.raised(),
              (std::vector<runtime::RaisedError>{
                  {runtime::kUnspecifiedFailure, kUnload.object, Member::Unload}}));
    // The information box, then the error box the runtime shows for the raised error.
    ASSERT_EQ(program.boxes.size(), 2u);
    EXPECT_EQ(program.boxes[0].icon, runtime::MessageIcon::Information);
    EXPECT_EQ(program.boxes[1].icon, runtime::MessageIcon::Critical);
    EXPECT_NE(program.boxes[1].text.find("Global.Unload"), std::string::npos);
    EXPECT_TRUE(program.ended());
    // Status 1, as for any run-time error, even though the program ends.
    EXPECT_EQ(program.exitStatus(), 1);
    EXPECT_FALSE(program.platform().windowShown());
}

// The whole road in a child process: the real message loop, a click, a
// failing call deep in CocheDecoche, the error box, the line on standard
// error, the exit.
TEST(RuntimeErrorDeathTest, ShowsABoxWritesTheLineAndExitsWithFailure) {
    // Runs in a child process, so the real message loop, the error box and the exit cannot end the
    // test program itself.
    EXPECT_EXIT(
        {
            Program program;
            // The second: ToutMasquer hides Aseul before CocheDecoche shows it.
            program.failWhen(
                [n = 0](const Call& call) mutable {
                    // ++n is reached only for Aseul.Visible calls, so n counts those calls alone
                    // and only the second fails.
                    return call.object.name == "Aseul" && call.member == Member::Visible &&
                           ++n == 2;
                },
                runtime::Status{static_cast<std::int32_t>(0x800A0009)});
            program.start();
            program.click("chkTeinteVT");
            const int status = program.run();
            for (const testing_support::SeenBox& box : program.boxes) {
                // Written to standard error so that the matcher below can see each box's title and
                // text.
                std::fprintf(stderr, "box [%s]: %s\n", box.title.c_str(), box.text.c_str());
            }
            std::exit(status);
        },
        ::testing::ExitedWithCode(1),
        ::testing::AllOf(
            ::testing::ContainsRegex("Erreur d.+ l'appel de Aseul\\.Visible a .+ \\(statut "
                                     "0x800A0009\\), dans frmPrinc\\.CocheDecoche\\.\n"),
            ::testing::ContainsRegex("box \\[Tarvelle's Vernisso\\]: Erreur d.+Aseul\\.Visible")));
}

}  // namespace
