/*
 * Tests assets::decodeIcon against a hand-built 3 x 2 icon and against the committed icon. The
 * small icon checks that rows come out top first, that palette indices are looked up, that row
 * padding is skipped and that the mask makes pixels transparent. Every truncation and every listed
 * header corruption of the committed icon must be rejected. put writes little-endian fields and is
 * shared by smallIcon and the corruption table.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "assets/ico.h"
#include "committed_icon.h"

namespace {

// Writes the low `width` bytes of value, least significant first, and throws through at() if the
// field runs past the end; e.g. put(b, 14, 4, 64) writes 40 00 00 00.
void put(std::vector<std::uint8_t>& bytes, std::size_t offset, int width, std::uint32_t value) {
    for (int i = 0; i < width; ++i) {
        bytes.at(offset + static_cast<std::size_t>(i)) =
            static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// A 3 x 2 icon with a two-colour palette: odd width, so every pixel row
// carries a padding byte, and rows stored bottom first.
std::vector<std::uint8_t> smallIcon(std::uint8_t topLeftIndex) {
    // 22 bytes of icon header and one directory entry, a 40-byte bitmap header, two 4-byte palette
    // entries, two pixel rows of 3 bytes padded to 4, and two 4-byte mask rows: 86 bytes in all.
    std::vector<std::uint8_t> bytes(22 + 40 + 2 * 4 + 2 * 4 + 2 * 4);
    put(bytes, 2, 2, 1);
    put(bytes, 4, 2, 1);
    put(bytes, 6, 1, 3);
    put(bytes, 7, 1, 2);
    put(bytes, 10, 2, 1);
    put(bytes, 12, 2, 8);
    // The image size is 86 - 22 = 64 bytes.
    put(bytes, 14, 4, static_cast<std::uint32_t>(bytes.size() - 22));
    put(bytes, 18, 4, 22);
    put(bytes, 22, 4, 40);
    put(bytes, 26, 4, 3);
    // The bitmap height is 4, twice the directory's 2, because it counts the pixel rows and the
    // mask rows together.
    put(bytes, 30, 4, 4);
    put(bytes, 34, 2, 1);
    put(bytes, 36, 2, 8);
    // Only two colours are declared, so palette index 2 lies beyond the stored palette (see
    // RejectsAnIndexBeyondTheStoredPalette).
    put(bytes, 54, 4, 2);
    put(bytes, 62, 4, 0x00'10'20'30);  // blue 0x30, green 0x20, red 0x10
    put(bytes, 66, 4, 0x00'A0'B0'C0);  // red 0xA0, green 0xB0, blue 0xC0
    // The pixels start after the 62-byte headers and the 8-byte palette.
    const std::size_t pixels = 70;
    const std::uint8_t bottomRow[] = {1, 1, 0};
    const std::uint8_t topRow[] = {topLeftIndex, 0, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        bytes[pixels + i] = bottomRow[i];
        bytes[pixels + 4 + i] = topRow[i];
    }
    // Mask, bottom row first: only the bottom-right pixel is transparent.
    bytes[pixels + 8] = 0b0010'0000;
    // The bottom mask row's third column (bit 5 of byte 78) is set; the top mask row at 82 stays
    // zero, so all of its pixels are opaque.
    return bytes;
}

TEST(IcoDecoder, ReadsRowsBottomUpWithPaletteAndMask) {
    const auto image = assets::decodeIcon(smallIcon(0));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    // Top row first: indices 0, 0, 1 give (10,20,30), (10,20,30), (A0,B0,C0). The bottom row 1, 1,
    // 0 ends with the masked pixel, which comes out as 0,0,0,0 even though palette entry 0 is not
    // black.
    const std::vector<std::uint8_t> expected = {
        0x10, 0x20, 0x30, 255, 0x10, 0x20, 0x30, 255, 0xA0, 0xB0, 0xC0, 255,
        0xA0, 0xB0, 0xC0, 255, 0xA0, 0xB0, 0xC0, 255, 0,    0,    0,    0,
    };
    EXPECT_EQ(image->rgba, expected);
}

TEST(IcoDecoder, RejectsAnIndexBeyondTheStoredPalette) {
    EXPECT_FALSE(assets::decodeIcon(smallIcon(2)).has_value());
}

TEST(IcoDecoder, RejectsEveryTruncationOfTheCommittedIcon) {
    const auto bytes = committedIcon();
    ASSERT_TRUE(assets::decodeIcon(bytes).has_value());
    // The committed icon decodes whole, yet every shorter prefix, down to zero bytes, must fail.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_FALSE(assets::decodeIcon(std::span(bytes).first(size)).has_value())
            << size << " bytes";
    }
}

TEST(IcoDecoder, RejectsCorruptOrUnsupportedHeaders) {
    struct Corruption {
        const char* name;
        std::size_t offset;
        int width;
        std::uint32_t value;
    };
    // The image occupies 22..2237 of a 2238-byte file. A size of 2217 ends one byte past the file,
    // and 2215 leaves the mask one byte short. Offset 21 falls inside the 22-byte directory, and
    // 2238 points at the end itself.
    const Corruption corruptions[] = {
        {"reserved word set", 0, 2, 1},
        {"cursor, not icon", 2, 2, 2},
        {"no image", 4, 2, 0},
        {"directory longer than the file", 4, 2, 200},
        {"directory width differs from bitmap", 6, 1, 16},
        {"directory height differs from bitmap", 7, 1, 16},
        {"entry reserved byte set", 9, 1, 1},
        {"directory says 4 bits per pixel", 12, 2, 4},
        {"image data runs past the end", 14, 4, 2217},
        {"image data too short for the mask", 14, 4, 2215},
        {"image data of 4 GiB", 14, 4, 0xFFFF'FFFF},
        {"image inside the directory", 18, 4, 21},
        {"image at the end of the file", 18, 4, 2238},
        {"image offset near 4 GiB", 18, 4, 0xFFFF'FFF0},
        {"core header, not info header", 22, 4, 12},
        {"bitmap width 16", 26, 4, 16},
        {"negative bitmap width", 26, 4, static_cast<std::uint32_t>(-32)},
        {"bitmap height without the mask", 30, 4, 32},
        {"top-down bitmap", 30, 4, static_cast<std::uint32_t>(-64)},
        {"no planes", 34, 2, 0},
        {"4 bits per pixel", 36, 2, 4},
        {"24 bits per pixel", 36, 2, 24},
        {"32 bits per pixel", 36, 2, 32},
        {"run-length compressed", 38, 4, 1},
        {"palette of 257 colours", 54, 4, 257},
    };
    for (const Corruption& c : corruptions) {
        // A fresh copy for each corruption, so each decode sees exactly one changed field.
        auto bytes = committedIcon();
        put(bytes, c.offset, c.width, c.value);
        EXPECT_FALSE(assets::decodeIcon(bytes).has_value()) << c.name;
    }
}

}  // namespace
