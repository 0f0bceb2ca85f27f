#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

// The icon file as committed in assets/, read fresh for each test.
inline std::vector<std::uint8_t> committedIcon() {
    std::ifstream file(COMMITTED_ICON, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
