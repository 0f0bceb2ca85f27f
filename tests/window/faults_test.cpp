// A failing call anywhere: the error raiser gets that call's status, object,
// interface and member, nothing after it runs, and the runtime reports the
// error and ends the program with a failing status.
#include <gtest/gtest.h>

#include "program.h"
#include "window/runtime/text.h"

namespace {

using runtime::Interface;
using runtime::Member;
using runtime::RaisedError;
using testing_support::Access;
using testing_support::Call;
using testing_support::Program;

// The same status is expected back in every RaisedError, so matching it shows that each procedure
// passes the failing call's status on unchanged.
constexpr runtime::Status kFailure{static_cast<std::int32_t>(0x80070057)};
// The form object that the handlers' shared procedures, ToutMasquer and CocheDecoche, are reported
// against.
constexpr runtime::Object kWindow{"frmPrinc", Interface::Form};

// One styling handler under test. setUp clicks put the window in the state the handler needs, for
// example clicking OptionXtrem first so that ClicSobre has an extreme selection to leave.
struct HandlerCase {
    const char* description;
    std::vector<const char*> setUp;  // clicks before the one under test
    const char* click;
};

const HandlerCase kHandlers[] = {
    {"ClicTeinteVT", {}, "chkTeinteVT"},
    {"ClicTeintePB", {}, "chkTeintePB"},
    {"ClicRabaiss", {}, "chkRabaiss"},
    {"ClicCapot, extreme family", {"OptionXtrem"}, "chkCapot"},
    {"ClicSobre", {"OptionXtrem"}, "OptionSobre"},
    {"ClicXtrem", {}, "OptionXtrem"},
};

// Starts the program and replays setUp, then clears the call log, so calls() holds only what the
// clicked handler makes and the fault counter counts from that handler's first call.
std::unique_ptr<Program> preparedFor(const HandlerCase& handler) {
    auto program = std::make_unique<Program>();
    program->start();
    for (const char* click : handler.setUp) {
        program->click(click);
    }
    program->calls().clear();
    return program;
}

// The procedures that an error at call k leaves on its way out: a handler's
// clears run before CocheDecoche, whose first ten calls are ToutMasquer's.
std::vector<RaisedError> expectedTrail(const std::vector<Call>& calls, std::size_t k) {
    // The failing call itself always heads the trail, raised against its own object and member.
    std::vector<RaisedError> trail = {{kFailure, calls[k].object, calls[k].member}};
    std::size_t firstOfCocheDecoche = 0;
    // The leading Value lets are the handler's own clears; the first call that is not one marks
    // where CocheDecoche begins.
    while (calls[firstOfCocheDecoche].member == Member::Value &&
           calls[firstOfCocheDecoche].access == Access::Let) {
        ++firstOfCocheDecoche;
    }
    if (k < firstOfCocheDecoche) {
        return trail;
    }
    // The ten calls starting at firstOfCocheDecoche are ToutMasquer's hides, so a failure there
    // also leaves through ToutMasquer. With two clears, k = 5 yields the call, ToutMasquer and
    // CocheDecoche, while k = 12 yields only the call and CocheDecoche.
    if (k < firstOfCocheDecoche + 10) {
        trail.push_back({kFailure, kWindow, Member::ToutMasquer});
    }
    trail.push_back({kFailure, kWindow, Member::CocheDecoche});
    return trail;
}

TEST(Faults, EveryCallOfEveryStylingHandlerCanFailAndNothingAfterItRuns) {
    for (const HandlerCase& handler : kHandlers) {
        std::vector<Call> normal;
        {
            auto program = preparedFor(handler);
            program->click(handler.click);
            // The clean run gives the reference sequence, and its length sets how many failure
            // points are tried.
            normal = program->calls();
            ASSERT_TRUE(program->raised().empty());
        }
        for (std::size_t k = 0; k < normal.size(); ++k) {
            SCOPED_TRACE(std::string(handler.description) + ", call " + std::to_string(k) + ": " +
                         std::string(normal[k].object.name) + "." +
                         std::string(runtime::memberName(normal[k].member)));
            auto program = preparedFor(handler);
            // The mutable counter is true for exactly one call, the k-th after the log was
            // cleared, so each k targets a different call of the normal run.
            program->failWhen([n = std::size_t{0}, k](const Call&) mutable { return n++ == k; },
                              kFailure);

            program->click(handler.click);

            // The log must stop at the failing call: k+1 entries matching the normal run's prefix,
            // with nothing after the failure.
            const std::vector<Call> upToFailure(normal.begin(),
                                                normal.begin() + static_cast<long>(k) + 1);
            EXPECT_EQ(program->calls(), upToFailure);
            EXPECT_EQ(program->raised(), expectedTrail(normal, k));
            EXPECT_TRUE(program->ended());
            EXPECT_EQ(program->exitStatus(), 1);
            // A single message box: the runtime reports the error once, not once for each
            // procedure in the trail.
            EXPECT_EQ(program->boxes.size(), 1u);
            EXPECT_FALSE(program->platform().windowShown());
        }
    }
}

// Creating the window, decoding a picture or the icon can fail natively: the
// error is reported like any other and the window never opens.
TEST(Faults, AFailureWhileCreatingTheWindowIsReportedAndTheWindowNeverOpens) {
    // Each case names one creation-time call to fail and the text the report must contain.
    const struct {
        Call failing;
        const char* reported;
    } kCases[] = {
        {{kWindow, Member::Load, Access::Call}, "frmPrinc.Load"},
        {{{"DeBase", Interface::PictureBox}, Member::Picture, Access::Let}, "DeBase.Picture"},
        {{{"AC", Interface::PictureBox}, Member::Picture, Access::Let}, "AC.Picture"},
        {{kWindow, Member::Icon, Access::Let}, "frmPrinc.Icon"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.reported);
        Program program;
        program.failWhen([&](const Call& call) { return call == c.failing; }, kFailure);

        program.start();

        EXPECT_EQ(program.raised(),
                  (std::vector<RaisedError>{{kFailure, c.failing.object, c.failing.member}}));
        EXPECT_EQ(program.calls().back(), c.failing) << "nothing runs after the failure";
        EXPECT_TRUE(program.ended());
        EXPECT_EQ(program.exitStatus(), 1);
        // After an ended start, run() returns the exit status at once instead of entering a
        // message loop.
        EXPECT_EQ(program.run(), 1) << "no message loop";
        ASSERT_EQ(program.boxes.size(), 1u);
        EXPECT_NE(program.boxes[0].text.find(c.reported), std::string::npos)
            << program.boxes[0].text;
        EXPECT_FALSE(program.platform().windowShown());
    }
}

// The real backend meets a photograph or an icon that does not decode.
TEST(Faults, AnUndecodablePictureIsARunTimeErrorNotABlankBox) {
    // A six-byte array that the real backend is expected to fail to decode.
    static constexpr std::uint8_t kTruncated[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
    // kForm is copied so the shared form stays as it is; one copy swaps only Bseul's picture and
    // the other only the icon.
    std::vector<runtime::ResolvedControl> controls(window::kForm.controls.begin(),
                                                   window::kForm.controls.end());
    controls[window::photoBox(preview::Photo::Bseul)].picture = kTruncated;
    runtime::Form badPicture = window::kForm;
    badPicture.controls = controls;
    runtime::Form badIcon = window::kForm;
    badIcon.window.icon = kTruncated;

    // Each case swaps a single resource, so the name in the report pins down which decode failed.
    for (const auto& [form, reported] :
         {std::pair{&badPicture, "Bseul.Picture"}, std::pair{&badIcon, "frmPrinc.Icon"}}) {
        SCOPED_TRACE(reported);
        Program program(*form);
        program.start();
        EXPECT_TRUE(program.ended());
        EXPECT_EQ(program.exitStatus(), 1);
        ASSERT_EQ(program.boxes.size(), 1u);
        EXPECT_NE(program.boxes[0].text.find(reported), std::string::npos) << program.boxes[0].text;
        EXPECT_FALSE(program.platform().windowShown());
    }
}

}  // namespace
