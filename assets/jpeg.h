#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// How a caller's buffer holds one pixel.
enum class PixelLayout : std::uint8_t {
    Rgb,   // three bytes: R, G, B
    Bgra,  // four bytes: B, G, R, 255; on a little-endian machine, the 32-bit
           // word 0xFFRRGGBB that toolkits paint without conversion
};

// A caller's buffer for one picture of the picture area's size: rows top to
// bottom, `stride` bytes apart.
struct PixelBuffer {
    std::span<std::uint8_t> bytes;
    std::size_t stride = 0;
    PixelLayout layout = PixelLayout::Rgb;
};

// Decodes as decodeJpeg does, straight into `pixels`, with no buffer of its
// own. False when decodeJpeg would give nothing, or when the buffer cannot
// hold the picture area; then its content is unspecified. Never throws.
bool decodeJpegInto(std::span<const std::uint8_t> bytes, const PixelBuffer& pixels) noexcept;

// Takes one decoded row of the picture area: its index, then its pixels,
// which live only until it returns. False stops the decoding.
using RowTaker = std::function<bool(int y, std::span<const std::uint8_t> row)>;

// Decodes as decodeJpeg does, handing each row to `take`, top to bottom,
// before the next is decoded, with no picture-sized buffer at all. False when
// decodeJpeg would give nothing or `take` stopped (or threw). Never throws.
bool decodeJpegRows(std::span<const std::uint8_t> bytes, PixelLayout layout,
                    const RowTaker& take) noexcept;

}  // namespace assets
