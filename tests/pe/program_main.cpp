/*
 * Sets up the static ProgramUnderTest before the checks run: after InitGoogleTest strips its own
 * flags, argv[1] must be the program path and argv[2] its width, which selects the machine and
 * magic to expect.
 */
#include <iostream>
#include <string_view>

#include <gtest/gtest.h>

#include "pe_image.h"
#include "program_file.h"

namespace {
ProgramUnderTest program;
}

const ProgramUnderTest& programUnderTest() {
    return program;
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const std::string_view width = argc == 3 ? argv[2] : "";
    // Listing the checks, as test discovery does, needs no program.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    if (width == "i386") {
        program = {argv[1], pe::kMachineI386, pe::kMagicPe32};
    } else if (width == "amd64") {
        program = {argv[1], pe::kMachineAmd64, pe::kMagicPe32Plus};
    } else {
        std::cerr << "usage: " << argv[0] << " [gtest options] <program.exe> i386|amd64\n";
        return 2;
    }
    return RUN_ALL_TESTS();
}
