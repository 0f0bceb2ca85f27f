#pragma once

#include <cstdint>
#include <string>

// The program file that the checks read, and the machine it is built for,
// both given on the command line.
struct ProgramUnderTest {
    std::string path;
    std::uint16_t machine = 0;
    std::uint16_t magic = 0;
};

const ProgramUnderTest& programUnderTest();
