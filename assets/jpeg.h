#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace assets {

// Every JPEG the program holds is a photograph of the picture area; any
// other size is refused before anything is allocated for it.
inline constexpr int kPictureWidth = 800;
inline constexpr int kPictureHeight = 600;

// A decoded picture: rows top to bottom, three bytes (R, G, B) a pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Decodes a JPEG file held in memory into a picture of the picture area's
// size. nullopt when the data is not such a JPEG, is truncated or corrupt
// (any libjpeg warning counts), or memory runs out; never throws.
std::optional<RgbImage> decodeJpeg(std::span<const std::uint8_t> bytes) noexcept;

}  // namespace assets
