// A failing call anywhere in a handler: the error raiser gets that call's
// status, object, interface and member, and nothing after it runs.
#include <gtest/gtest.h>

#include "program.h"

namespace {

using runtime::Call;
using runtime::Member;
using testing_support::Program;

constexpr runtime::Status kFailure{static_cast<std::int32_t>(0x80070057)};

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

std::unique_ptr<Program> preparedFor(const HandlerCase& handler) {
    auto program = std::make_unique<Program>();
    program->start();
    for (const char* click : handler.setUp) {
        program->click(click);
    }
    program->calls.clear();
    program->raised.clear();
    return program;
}

// Whether the procedure called at `call` is still running at call `k`:
// ToutMasquer makes the ten calls after its own, CocheDecoche ends its handler.
bool encloses(const std::vector<Call>& calls, std::size_t call, std::size_t k) {
    switch (calls[call].member) {
        case Member::ToutMasquer:
            return k > call && k <= call + 10;
        case Member::CocheDecoche:
            return k > call;
        default:
            return false;
    }
}

TEST(Faults, EveryCallOfEveryStylingHandlerCanFailAndNothingAfterItRuns) {
    for (const HandlerCase& handler : kHandlers) {
        std::vector<Call> normal;
        {
            auto program = preparedFor(handler);
            program->click(handler.click);
            normal = program->calls;
            ASSERT_TRUE(program->raised.empty());
        }
        for (std::size_t k = 0; k < normal.size(); ++k) {
            SCOPED_TRACE(std::string(handler.description) + ", call " + std::to_string(k) + ": " +
                         std::string(normal[k].object.name) + "." +
                         std::string(runtime::memberName(normal[k].member)));
            auto program = preparedFor(handler);
            program->failWhen([n = std::size_t{0}, k](const Call&) mutable { return n++ == k; },
                              kFailure);

            program->click(handler.click);

            const std::vector<Call> upToFailure(normal.begin(),
                                                normal.begin() + static_cast<long>(k) + 1);
            EXPECT_EQ(program->calls, upToFailure);
            ASSERT_FALSE(program->raised.empty());
            EXPECT_EQ(program->raised.front(),
                      (runtime::RaisedError{kFailure, normal[k].object, normal[k].member}));
            // Each procedure the error leaves hands the same status on.
            std::vector<runtime::RaisedError> expectedTrail = {program->raised.front()};
            for (std::size_t i = k; i-- > 0;) {
                if (encloses(normal, i, k)) {
                    expectedTrail.push_back({kFailure, normal[i].object, normal[i].member});
                }
            }
            EXPECT_EQ(program->raised, expectedTrail);
            EXPECT_TRUE(program->backend().ended());
            EXPECT_EQ(program->boxes.size(), 1u);
        }
    }
}

}  // namespace
