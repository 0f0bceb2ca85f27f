#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace assets {

// A decoded picture: rows top to bottom, four bytes (R, G, B, A) a pixel;
// alpha is 255 where the picture is painted and 0 where it is transparent.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Decodes the first image of a Windows icon file held in memory. Only the
// kind the program carries is read: an uncompressed 8-bit palettised bitmap
// with its one-bit transparency mask. Anything else, or any inconsistent or
// truncated data, gives nullopt.
std::optional<RgbaImage> decodeIcon(std::span<const std::uint8_t> bytes);

}  // namespace assets
