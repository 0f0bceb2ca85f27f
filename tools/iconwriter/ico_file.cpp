/*
 * Builds a complete single-image .ico file in memory: a 22-byte directory, then a
 * BITMAPINFOHEADER, a 256-entry palette, the 8-bit pixel rows and the 1-bit transparency mask.
 * LittleEndianWriter appends every field lowest byte first, and take hands the finished buffer
 * back. The writes must keep this order, because the directory entry states that the image starts
 * at byte 22 and is 2216 bytes long.
 */
#include "ico_file.h"

#include <cstddef>
#include <utility>

namespace iconwriter {

namespace {

// A 6-byte ICONDIR plus one 16-byte ICONDIRENTRY; this is also the file offset of the image data.
constexpr std::uint32_t directorySize = 6 + 16;
constexpr std::uint32_t infoHeaderSize = 40;
constexpr std::uint32_t paletteEntries = 256;
// Pixel rows are padded to whole 4-byte words: 32 pixels give 32 bytes, and 30 would also give 32.
constexpr std::uint32_t pixelRowBytes = (pictureSize + 3) / 4 * 4;
// One bit per pixel, rounded up to whole 32-bit words: 32 pixels give 4 bytes.
constexpr std::uint32_t maskRowBytes = (pictureSize + 31) / 32 * 4;
constexpr std::uint32_t pixelBytes = pixelRowBytes * pictureSize;
constexpr std::uint32_t maskBytes = maskRowBytes * pictureSize;
// With pictureSize 32 this is 40 + 1024 + 1024 + 128 = 2216 bytes.
constexpr std::uint32_t imageBytes = infoHeaderSize + paletteEntries * 4 + pixelBytes + maskBytes;

class LittleEndianWriter {
  public:
    void u8(std::uint32_t value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
    void u16(std::uint32_t value) {
        u8(value & 0xFF);
        u8((value >> 8) & 0xFF);
    }
    // Low half first, so 0x11223344 is written as 44 33 22 11.
    void u32(std::uint32_t value) {
        u16(value & 0xFFFF);
        u16(value >> 16);
    }
    // Moves the buffer out, so it should be called once, after the last write.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

std::size_t at(int column, int row) {
    return static_cast<std::size_t>(row * pictureSize + column);
}

}  // namespace

std::vector<std::uint8_t> encodeIcon(const Picture& picture) {
    LittleEndianWriter out;

    // ICONDIR and its one ICONDIRENTRY.
    out.u16(0);
    // Type 1 marks an icon, followed by an image count of one.
    out.u16(1);
    out.u16(1);
    // One byte each; u8 keeps only the low 8 bits, so a size of 256 would be stored as 0, which
    // the format reads as 256.
    out.u8(pictureSize);
    out.u8(pictureSize);
    out.u8(0);
    out.u8(0);
    out.u16(1);
    out.u16(8);
    out.u32(imageBytes);
    out.u32(directorySize);

    // BITMAPINFOHEADER; the height counts the pixel rows and the mask rows.
    out.u32(infoHeaderSize);
    out.u32(pictureSize);
    // 32 * 2 = 64 rows, because the XOR pixels and the AND mask share this one header.
    out.u32(pictureSize * 2);
    out.u16(1);
    out.u16(8);
    // Compression 0 means uncompressed; the image size that follows is 1152 bytes.
    out.u32(0);
    out.u32(pixelBytes + maskBytes);
    out.u32(0);
    out.u32(0);
    out.u32(0);
    out.u32(0);

    // RGBQUADs: the paint colours first, the unused entries black.
    for (std::uint32_t entry = 0; entry < paletteEntries; ++entry) {
        // Rgb{} is black, so entries 5 to 255 are padding the pixels never use.
        const Rgb colour = entry < paintColours.size() ? paintColours[entry] : Rgb{};
        out.u8(colour.blue);
        out.u8(colour.green);
        out.u8(colour.red);
        out.u8(0);
    }

    // Both bitmaps are stored bottom row first. A transparent pixel has index 0
    // and a set mask bit, so Windows leaves the background untouched there.
    for (int row = pictureSize - 1; row >= 0; --row) {
        for (int column = 0; column < pictureSize; ++column) {
            // A transparent pixel is written as index 0, whatever picture.index holds at that
            // position.
            out.u8(picture.opaque[at(column, row)] ? picture.index[at(column, row)] : 0);
        }
        for (std::uint32_t pad = pictureSize; pad < pixelRowBytes; ++pad) {
            out.u8(0);
        }
    }
    for (int row = pictureSize - 1; row >= 0; --row) {
        for (std::uint32_t byte = 0; byte < maskRowBytes; ++byte) {
            std::uint32_t bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                // The leftmost pixel takes the high bit, hence 0x80 >> bit; padding columns past
                // pictureSize stay 0.
                const int column = static_cast<int>(byte) * 8 + bit;
                const bool transparent = column < pictureSize && !picture.opaque[at(column, row)];
                bits |= (transparent ? 0x80u : 0u) >> bit;
            }
            out.u8(bits);
        }
    }
    return out.take();
}

}  // namespace iconwriter
