#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace photogen {

// Writes an 8-bit grey image as a binary PGM file. Returns false when it cannot be written.
bool writePgm(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint8_t>& grey);

}  // namespace photogen
