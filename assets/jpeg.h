#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace assets {

// A decoded picture: rows top to bottom, three bytes (R, G, B) a pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Decodes a JPEG file held in memory; nullopt when the data is not a JPEG
// that libjpeg can read to the end.
std::optional<RgbImage> decodeJpeg(std::span<const std::uint8_t> bytes);

}  // namespace assets
