/*
 * Writes a binary P5 header with width, height and maxval 255, then the grey bytes as they are.
 * The result is false if the open or either write failed, because a failed stream stays failed.
 */
#include "pgm_writer.h"

#include <fstream>
#include <string>

namespace photogen {

bool writePgm(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint8_t>& grey) {
    std::ofstream out(path, std::ios::binary);
    const std::string header =
        "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    out.write(reinterpret_cast<const char*>(grey.data()),
              static_cast<std::streamsize>(grey.size()));
    return static_cast<bool>(out);
}

}  // namespace photogen
