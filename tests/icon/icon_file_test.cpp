/*
 * Checks the committed icon's bytes directly, without the decoder. It looks for one 32 x 32 image
 * with 8 bits per pixel, a full 256-colour palette and a 1-bit mask, and requires every
 * transparent pixel to be black in the colour bitmap. readField reads little-endian fields, and
 * the offsets below are worked out from that layout.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "committed_icon.h"

namespace {

struct Field {
    const char* name;
    std::size_t offset;
    int width;
    std::uint32_t expected;
};

// Builds the value from its most significant byte down; e.g. the bytes A8 08 00 00 at offset 14
// give 0x08A8 = 2216.
std::uint32_t readField(const std::vector<std::uint8_t>& bytes, const Field& field) {
    std::uint32_t value = 0;
    for (int i = field.width - 1; i >= 0; --i) {
        value = value << 8 | bytes.at(field.offset + static_cast<std::size_t>(i));
    }
    return value;
}

void expectFields(const std::vector<std::uint8_t>& bytes, std::initializer_list<Field> fields) {
    for (const Field& field : fields) {
        EXPECT_EQ(readField(bytes, field), field.expected) << field.name;
    }
}

// After the 6-byte icon header and the single 16-byte directory entry.
constexpr std::size_t imageOffset = 22;
constexpr std::size_t paletteOffset = imageOffset + 40;
// 256 palette entries of 4 bytes each, so the pixels start at 1086.
constexpr std::size_t pixelOffset = paletteOffset + 256 * 4;
// 32 rows of 32 one-byte pixels need no row padding, so the mask starts at 2110.
constexpr std::size_t maskOffset = pixelOffset + 32 * 32;

TEST(IconFile, HasOneImageOfTheExpectedSize) {
    const auto bytes = committedIcon();
    ASSERT_EQ(bytes.size(), 2238u);
    // The 32 mask rows are 4 bytes each, which ends the file exactly at 2238; the image is 40 +
    // 1024 + 1024 + 128 = 2216 bytes.
    EXPECT_EQ(maskOffset + 32 * 4, bytes.size());
    expectFields(bytes, {
                            {"reserved", 0, 2, 0},
                            {"type (icon)", 2, 2, 1},
                            {"image count", 4, 2, 1},
                            {"width", 6, 1, 32},
                            {"height", 7, 1, 32},
                            {"colour count", 8, 1, 0},
                            {"entry reserved", 9, 1, 0},
                            {"planes", 10, 2, 1},
                            {"bits per pixel", 12, 2, 8},
                            {"image bytes", 14, 4, 2216},
                            {"image offset", 18, 4, imageOffset},
                        });
}

TEST(IconFile, BitmapHeaderDescribesAnUncompressedPalettisedImageWithMask) {
    const auto bytes = committedIcon();
    ASSERT_EQ(bytes.size(), 2238u);
    expectFields(bytes, {
                            {"header size", imageOffset, 4, 40},
                            {"width", imageOffset + 4, 4, 32},
                            {"height of pixels and mask", imageOffset + 8, 4, 64},
                            {"planes", imageOffset + 12, 2, 1},
                            {"bits per pixel", imageOffset + 14, 2, 8},
                            {"compression", imageOffset + 16, 4, 0},
                            {"colours used (0: all 256)", imageOffset + 32, 4, 0},
                        });
}

// Windows XORs the colour bitmap onto the screen where the mask is set, so a
// transparent pixel must be black there or it would show as a ghost.
TEST(IconFile, TransparentPixelsAreBlackInTheColourBitmap) {
    const auto bytes = committedIcon();
    ASSERT_EQ(bytes.size(), 2238u);
    for (std::size_t row = 0; row < 32; ++row) {
        for (std::size_t column = 0; column < 32; ++column) {
            // Bit 7 of each mask byte is its leftmost column. Mask and pixels both use stored row
            // order, so the same row index matches them up.
            const bool masked = (bytes[maskOffset + row * 4 + column / 8] >> (7 - column % 8)) & 1;
            // Each palette entry is blue, green, red, reserved; their OR is zero only for black.
            const std::size_t colour = paletteOffset + 4 * bytes[pixelOffset + row * 32 + column];
            if (masked) {
                EXPECT_EQ(bytes[colour] | bytes[colour + 1] | bytes[colour + 2], 0)
                    << "stored row " << row << ", column " << column;
            }
        }
    }
}

}  // namespace
