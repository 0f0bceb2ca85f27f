#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace photogen {

// Writes an 8-bit RGB image as a baseline JFIF 1.02 file, 4:2:0, 72 dpi, with the standard
// quantisation tables scaled to `tableScale` percent.
// Returns false (after printing libjpeg's message) when the file cannot be written.
bool writeJpeg(const std::filesystem::path& path, int width, int height,
               const std::vector<std::uint8_t>& rgb, int tableScale);

}  // namespace photogen
