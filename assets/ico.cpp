/*
 * Decodes the first image of an in-memory icon file into top-to-bottom RGBA. decodeIcon validates
 * the directory header, the first directory entry and the bitmap header, then derives where the
 * palette, the colour rows and the mask rows lie. Only once that whole layout is known to fit
 * inside the entry's declared data does it walk the rows, so no read in the pixel loop can leave
 * the file.
 */
#include "assets/ico.h"

#include <cstddef>

namespace assets {

namespace {

constexpr std::size_t directoryHeaderSize = 6;
constexpr std::size_t directoryEntrySize = 16;
constexpr std::size_t infoHeaderSize = 40;
constexpr std::uint32_t maxPaletteEntries = 256;

// Bounds-checked little-endian reads; every read of the file goes through it.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Compares count against the remaining size instead of computing offset + count, so a huge
    // offset or count cannot wrap around and pass.
    bool has(std::size_t offset, std::size_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    std::uint32_t u8(std::size_t offset) const { return bytes_[offset]; }
    std::uint32_t u16(std::size_t offset) const { return u8(offset) | u8(offset + 1) << 8; }
    std::uint32_t u32(std::size_t offset) const { return u16(offset) | u16(offset + 2) << 16; }

  private:
    std::span<const std::uint8_t> bytes_;
};

// A directory size byte of 0 stands for 256.
std::uint32_t directoryDimension(std::uint32_t stored) {
    return stored == 0 ? 256 : stored;
}

}  // namespace

std::optional<RgbaImage> decodeIcon(std::span<const std::uint8_t> bytes) {
    const Reader file(bytes);
    if (!file.has(0, directoryHeaderSize)) {
        return std::nullopt;
    }
    const std::uint32_t imageCount = file.u16(4);
    // The header must be reserved 0, type 1 (icon) and at least one image; only the first image is
    // decoded even when more are listed.
    if (file.u16(0) != 0 || file.u16(2) != 1 || imageCount == 0) {
        return std::nullopt;
    }
    // Each further image widens the directory by 16 bytes, e.g. three images end it at 6 + 48 =
    // 54, and image data may not start before that.
    const std::size_t directoryEnd = directoryHeaderSize + directoryEntrySize * imageCount;
    if (!file.has(0, directoryEnd)) {
        return std::nullopt;
    }

    const std::size_t entry = directoryHeaderSize;
    const std::uint32_t width = directoryDimension(file.u8(entry));
    const std::uint32_t height = directoryDimension(file.u8(entry + 1));
    const std::uint32_t planes = file.u16(entry + 4);
    const std::uint32_t bitCount = file.u16(entry + 6);
    const std::uint32_t imageSize = file.u32(entry + 8);
    const std::uint32_t imageOffset = file.u32(entry + 12);
    // Byte 3 of the entry is reserved; a bit count of 0 is accepted alongside 8.
    if (file.u8(entry + 3) != 0 || planes > 1 || (bitCount != 0 && bitCount != 8) ||
        imageOffset < directoryEnd || !file.has(imageOffset, imageSize)) {
        return std::nullopt;
    }

    // The bitmap's height counts the colour rows and the mask rows together.
    const std::size_t info = imageOffset;
    // The header must be 40 bytes, match the directory's size, use one plane and 8 bits a pixel,
    // with compression 0 (uncompressed).
    if (imageSize < infoHeaderSize || file.u32(info) != infoHeaderSize ||
        file.u32(info + 4) != width || file.u32(info + 8) != height * 2 ||
        file.u16(info + 12) != 1 || file.u16(info + 14) != 8 || file.u32(info + 16) != 0) {
        return std::nullopt;
    }
    const std::uint32_t usedColours = file.u32(info + 32);
    if (usedColours > maxPaletteEntries) {
        return std::nullopt;
    }
    // A stored count of 0 means a full 256-entry palette.
    const std::uint32_t paletteEntries = usedColours == 0 ? maxPaletteEntries : usedColours;

    const std::size_t palette = info + infoHeaderSize;
    // Colour rows hold one byte a pixel padded to 4 bytes, e.g. width 33 gives 36; mask rows hold
    // one bit a pixel padded to 32 bits, so width 33 gives 8 bytes.
    const std::size_t pixelRowBytes = (width + 3) / 4 * 4;
    const std::size_t maskRowBytes = (width + 31) / 32 * 4;
    const std::size_t pixels = palette + std::size_t{4} * paletteEntries;
    const std::size_t mask = pixels + pixelRowBytes * height;
    // Checks the end of the mask against the end of the entry's declared data.
    if (mask + maskRowBytes * height > std::size_t{imageOffset} + imageSize) {
        return std::nullopt;
    }

    RgbaImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgba.resize(std::size_t{4} * width * height);
    auto out = image.rgba.begin();
    // Both bitmaps are stored bottom row first.
    for (std::size_t row = height; row-- > 0;) {
        for (std::size_t column = 0; column < width; ++column) {
            const std::uint32_t maskByte = file.u8(mask + row * maskRowBytes + column / 8);
            // Mask bits run from the high bit of each byte; a set bit marks a transparent pixel.
            const bool transparent = ((maskByte >> (7 - column % 8)) & 1) != 0;
            const std::uint32_t index = file.u8(pixels + row * pixelRowBytes + column);
            // A single index beyond the palette rejects the whole image rather than painting an
            // undefined colour.
            if (index >= paletteEntries) {
                return std::nullopt;
            }
            // Palette entries are stored B, G, R, reserved, so the bytes are written out in
            // reverse to give R, G, B.
            const std::size_t colour = palette + std::size_t{4} * index;
            *out++ = static_cast<std::uint8_t>(transparent ? 0 : file.u8(colour + 2));
            *out++ = static_cast<std::uint8_t>(transparent ? 0 : file.u8(colour + 1));
            *out++ = static_cast<std::uint8_t>(transparent ? 0 : file.u8(colour));
            *out++ = transparent ? 0 : 255;
        }
    }
    return image;
}

}  // namespace assets
