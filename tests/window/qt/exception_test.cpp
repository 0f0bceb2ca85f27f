// The Linux program is built with exceptions. One that leaves an event
// handler must not cross the toolkit's frames: it is reported as a failure
// of the platform's own, and the program ends as after any run-time error.
#include <new>

#include <gtest/gtest.h>

#include "tests/window/program.h"
#include "window/runtime/text.h"

namespace {

TEST(Exceptions, OneThatLeavesAHandlerIsReportedAndEndsTheProgram) {
    testing_support::Program program;
    program.start();
    program.runtime().dispatch([] { throw std::bad_alloc(); });

    EXPECT_TRUE(program.ended());
    EXPECT_EQ(program.exitStatus(), 1);
    ASSERT_EQ(program.recorder().errors.size(), 1u);
    EXPECT_EQ(program.recorder().errors.front().line, runtime::fromUtf8("Erreur d'exécution."));
}

}  // namespace
