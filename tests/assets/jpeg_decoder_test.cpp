// The decoder against hostile input: each file made from a committed
// photograph, broken in one way, must be refused quickly and cleanly.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/jpeg.h"
#include "failing_allocation.h"
#include "jpeg_variants.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readPhotograph(const std::string& id) {
    std::ifstream in(std::string(PHOTOGRAPHS_DIR) + "/" + id + ".jpg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const Bytes& deBase() {
    static const Bytes bytes = readPhotograph("DeBase");
    return bytes;
}

const assets::RgbImage& deBaseDecoded() {
    static const assets::RgbImage image = *assets::decodeJpeg(deBase());
    return image;
}

// Offset of the first marker segment with `marker` (FF xx), walking the
// segments from the start-of-image marker.
std::size_t segment(const Bytes& file, std::uint8_t marker) {
    std::size_t at = 2;
    while (at + 4 <= file.size() && file[at] == 0xFF && file[at + 1] != marker) {
        at += 2 + (std::size_t{file[at + 2]} << 8 | file[at + 3]);
    }
    if (at + 4 > file.size() || file[at + 1] != marker) {
        ADD_FAILURE() << "no marker " << int{marker};
        return 0;
    }
    return at;
}

// Where the entropy-coded data of the first scan begins.
std::size_t scanData(const Bytes& file) {
    const std::size_t sos = segment(file, 0xDA);
    return sos + 2 + (std::size_t{file[sos + 2]} << 8 | file[sos + 3]);
}

Bytes cutAt(Bytes file, std::size_t size) {
    file.resize(size);
    return file;
}

// The same file with the frame header (baseline SOF0) declaring another size.
Bytes declaring(Bytes file, int width, int height) {
    const std::size_t sof = segment(file, 0xC0);
    file[sof + 5] = static_cast<std::uint8_t>(height >> 8);
    file[sof + 6] = static_cast<std::uint8_t>(height);
    file[sof + 7] = static_cast<std::uint8_t>(width >> 8);
    file[sof + 8] = static_cast<std::uint8_t>(width);
    return file;
}

// The entropy-coded data with a marker where a byte of it was, from `from`
// on: the first byte not followed by a stuffed zero or a fill byte becomes
// 0xFF, so the decoder meets a marker in the middle of a scan.
Bytes markerFrom(Bytes file, std::size_t from) {
    std::size_t at = from;
    while (file[at + 1] == 0x00 || file[at + 1] == 0xFF) {
        ++at;
    }
    file[at] = 0xFF;
    return file;
}

Bytes randomBytes(Bytes prefix, std::size_t size) {
    std::mt19937 generator(791);
    std::uniform_int_distribution<int> byte(0, 255);
    while (prefix.size() < size) {
        prefix.push_back(static_cast<std::uint8_t>(byte(generator)));
    }
    return prefix;
}

struct Hostile {
    const char* name;
    std::function<Bytes()> make;
};

const Hostile kHostile[] = {
    {"Empty", [] { return Bytes{}; }},
    {"StartMarkerOnly", [] { return cutAt(deBase(), 2); }},
    {"CutInTheTables", [] { return cutAt(deBase(), 100); }},
    {"CutAfterTheHeaders", [] { return cutAt(deBase(), scanData(deBase())); }},
    {"CutAtOneThousandBytes", [] { return cutAt(deBase(), 1000); }},
    {"CutInTheMiddle", [] { return cutAt(deBase(), deBase().size() / 2); }},
    {"CutBeforeTheEndMarker", [] { return cutAt(deBase(), deBase().size() - 2); }},
    {"MarkerNearTheScanStart", [] { return markerFrom(deBase(), scanData(deBase()) + 500); }},
    {"MarkerInTheMiddle", [] { return markerFrom(deBase(), deBase().size() / 2); }},
    {"MarkerNearTheEnd", [] { return markerFrom(deBase(), deBase().size() - 300); }},
    {"OneColumnTooWide", [] { return declaring(deBase(), 801, 600); }},
    {"OneRowTooHigh", [] { return declaring(deBase(), 800, 601); }},
    {"Turned", [] { return declaring(deBase(), 600, 800); }},
    {"OnePixel", [] { return declaring(deBase(), 1, 1); }},
    {"Huge", [] { return declaring(deBase(), 65500, 65500); }},
    {"HugeHeadersOnly",
     [] { return declaring(cutAt(deBase(), scanData(deBase())), 65500, 65500); }},
    {"RandomBytes", [] { return randomBytes({}, deBase().size()); }},
    {"RandomAfterTheStartMarker",
     [] {
         return randomBytes({0xFF, 0xD8}, deBase().size());
     }},
    {"Cmyk", [] { return jpeg_variants::encode(deBaseDecoded(), jpeg_variants::Form::Cmyk); }},
    {"ProgressiveCutInTheMiddle",
     [] {
         const Bytes file =
             jpeg_variants::encode(deBaseDecoded(), jpeg_variants::Form::Progressive);
         return cutAt(file, file.size() / 2);
     }},
};

class HostileJpeg : public ::testing::TestWithParam<Hostile> {};

// A 32-bit buffer of the picture area's size, rows `stride` bytes apart,
// every byte `fill` to begin with.
struct BgraBuffer {
    explicit BgraBuffer(std::size_t stride = kBgraRow, std::uint8_t fill = 0)
        : stride(stride), bytes(stride * assets::kPictureHeight, fill) {}
    static constexpr std::size_t kBgraRow = std::size_t{assets::kPictureWidth} * 4;

    assets::PixelBuffer view() { return {bytes, stride, assets::PixelLayout::Bgra}; }

    std::size_t stride;
    Bytes bytes;
};

TEST_P(HostileJpeg, IsRefused) {
    const Bytes file = GetParam().make();
    EXPECT_FALSE(assets::decodeJpeg(file));
    BgraBuffer buffer;
    EXPECT_FALSE(assets::decodeJpegInto(file, buffer.view())) << "into a caller's buffer";
    EXPECT_FALSE(assets::decodeJpegRows(file, assets::PixelLayout::Bgra,
                                        [](int, std::span<const std::uint8_t>) { return true; }))
        << "row by row";
}

INSTANTIATE_TEST_SUITE_P(Decoder, HostileJpeg, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

// JPEG carries no checksum: a flipped byte whose Huffman codes stay valid
// decodes to a slightly wrong picture that no decoder can tell from the
// right one. What holds for every flip is a refusal or a whole picture,
// never a crash, an overrun (seen by the sanitizer build) or a throw.
TEST(Decoder, AnyFlippedByteOfTheScanGivesNothingOrAWholePicture) {
    const Bytes& file = deBase();
    for (std::size_t at = scanData(file); at + 2 < file.size(); at += 997) {
        Bytes flipped = file;
        flipped[at] ^= 0x5A;
        const auto image = assets::decodeJpeg(flipped);
        if (image) {
            EXPECT_EQ(image->rgb.size(), deBaseDecoded().rgb.size()) << "flip at " << at;
        }
    }
}

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A few hundred bytes declaring 65 500 x 65 500 pixels must not make the
// decoder work through 12.9 GB: it is refused from the header alone.
TEST(Decoder, RefusesAHugeDeclaredSizeWithoutWorkOrMemory) {
    const Bytes file = declaring(deBase(), 65500, 65500);
    const long before = peakResidentKiB();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(assets::decodeJpeg(file));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_LT(peakResidentKiB() - before, 64 * 1024) << "KiB more at the peak";
}

// The decoder is called from a toolkit's frames, which no exception may cross.
TEST(Decoder, ReturnsNothingWhenMemoryRunsOut) {
    const Bytes& file = deBase();
    failing_allocation::refuse = true;
    const bool decoded = assets::decodeJpeg(file).has_value();
    failing_allocation::refuse = false;
    EXPECT_FALSE(decoded);
}

class CommittedPhotograph : public ::testing::TestWithParam<const char*> {};

TEST_P(CommittedPhotograph, DecodesToThePictureArea) {
    const auto image = assets::decodeJpeg(readPhotograph(GetParam()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, assets::kPictureWidth);
    EXPECT_EQ(image->height, assets::kPictureHeight);
    EXPECT_EQ(image->rgb.size(),
              static_cast<std::size_t>(assets::kPictureWidth) * assets::kPictureHeight * 3);
}

// The 32-bit form is the three-byte one, reordered for painting, with an
// opaque fourth byte; rows land at the caller's stride and nothing is
// written in the padding between them.
TEST_P(CommittedPhotograph, DecodesInto32BitRowsAsInto24Bit) {
    const Bytes file = readPhotograph(GetParam());
    const auto rgb = assets::decodeJpeg(file);
    ASSERT_TRUE(rgb);
    constexpr std::uint8_t kPadding = 0xA5;
    BgraBuffer buffer(BgraBuffer::kBgraRow + 12, kPadding);
    ASSERT_TRUE(assets::decodeJpegInto(file, buffer.view()));
    for (int y = 0; y < assets::kPictureHeight; ++y) {
        const std::uint8_t* row = buffer.bytes.data() + buffer.stride * static_cast<std::size_t>(y);
        for (int x = 0; x < assets::kPictureWidth; ++x) {
            const std::uint8_t* out = row + 4 * static_cast<std::size_t>(x);
            const std::uint8_t* in =
                rgb->rgb.data() + 3 * (static_cast<std::size_t>(y) * assets::kPictureWidth + x);
            ASSERT_TRUE(out[0] == in[2] && out[1] == in[1] && out[2] == in[0] && out[3] == 0xFF)
                << "pixel " << x << "," << y;
        }
        for (std::size_t i = BgraBuffer::kBgraRow; i < buffer.stride; ++i) {
            ASSERT_EQ(row[i], kPadding) << "padding of row " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Decoder, CommittedPhotograph,
                         ::testing::Values("DeBase", "Aseul", "Bseul", "Cseul", "AB", "AC", "BC",
                                           "ABC", "Xtrem", "XtremCapotNoir"));

// Sound files of the right size in the other forms libjpeg reads are pictures
// too; the checks above must not refuse them for their form.
TEST(Decoder, ReadsAProgressiveFileAsTheBaselineOne) {
    const auto image = assets::decodeJpeg(
        jpeg_variants::encode(deBaseDecoded(), jpeg_variants::Form::Progressive));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->rgb.size(), deBaseDecoded().rgb.size());
    long total = 0;
    for (std::size_t i = 0; i < image->rgb.size(); ++i) {
        total += std::abs(int{image->rgb[i]} - int{deBaseDecoded().rgb[i]});
    }
    EXPECT_LT(static_cast<double>(total) / static_cast<double>(image->rgb.size()), 2.0);
}

TEST(Decoder, ReadsAGreyFileAsGreyPixels) {
    const auto image =
        assets::decodeJpeg(jpeg_variants::encode(deBaseDecoded(), jpeg_variants::Form::Grey));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->rgb.size(), deBaseDecoded().rgb.size());
    for (std::size_t i = 0; i < image->rgb.size(); i += 3) {
        ASSERT_EQ(image->rgb[i], image->rgb[i + 1]) << "pixel " << i / 3;
        ASSERT_EQ(image->rgb[i], image->rgb[i + 2]) << "pixel " << i / 3;
    }
}

// A buffer that cannot hold the picture area is refused before a byte of it
// is written (the sanitizer build would see an overrun).
TEST(Decoder, RefusesACallersBufferTooSmallForThePictureArea) {
    const struct {
        const char* name;
        std::size_t stride;
        std::size_t size;
        assets::PixelLayout layout;
    } kBuffers[] = {
        {"Empty", BgraBuffer::kBgraRow, 0, assets::PixelLayout::Bgra},
        {"OneByteShort", BgraBuffer::kBgraRow, BgraBuffer::kBgraRow * assets::kPictureHeight - 1,
         assets::PixelLayout::Bgra},
        {"RowsOverlapping", BgraBuffer::kBgraRow - 4, BgraBuffer::kBgraRow * assets::kPictureHeight,
         assets::PixelLayout::Bgra},
        {"ThreeByteRowsFor32BitPixels", std::size_t{assets::kPictureWidth} * 3,
         std::size_t{assets::kPictureWidth} * 3 * assets::kPictureHeight,
         assets::PixelLayout::Bgra},
        {"24BitOneRowShort", std::size_t{assets::kPictureWidth} * 3,
         std::size_t{assets::kPictureWidth} * 3 * (assets::kPictureHeight - 1),
         assets::PixelLayout::Rgb},
    };
    for (const auto& buffer : kBuffers) {
        SCOPED_TRACE(buffer.name);
        Bytes bytes(buffer.size, 0x5A);
        EXPECT_FALSE(assets::decodeJpegInto(deBase(), {bytes, buffer.stride, buffer.layout}));
        EXPECT_TRUE(
            std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0x5A; }));
    }
}

// Row by row, the same pixels in the same order as the whole picture.
TEST(Decoder, HandsOnEveryRowInOrderAsDecodedWhole) {
    const auto whole = assets::decodeJpeg(deBase());
    ASSERT_TRUE(whole);
    constexpr std::size_t kRow = std::size_t{assets::kPictureWidth} * 3;
    int expected = 0;
    EXPECT_TRUE(assets::decodeJpegRows(
        deBase(), assets::PixelLayout::Rgb, [&](int y, std::span<const std::uint8_t> row) {
            EXPECT_EQ(y, expected++);
            EXPECT_EQ(row.size(), kRow);
            EXPECT_TRUE(std::equal(row.begin(), row.end(),
                                   whole->rgb.begin() + static_cast<std::ptrdiff_t>(kRow * y)))
                << "row " << y;
            return true;
        }));
    EXPECT_EQ(expected, assets::kPictureHeight);
}

// A taker that stops, or throws, ends the decoding there, with no picture.
TEST(Decoder, StopsWhereTheRowTakerSaysOrThrows) {
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "throws" : "says stop");
        int rows = 0;
        EXPECT_FALSE(assets::decodeJpegRows(deBase(), assets::PixelLayout::Bgra,
                                            [&](int, std::span<const std::uint8_t>) {
                                                if (++rows < 100) {
                                                    return true;
                                                }
                                                if (throws) {
                                                    throw std::runtime_error("no room");
                                                }
                                                return false;
                                            }));
        EXPECT_EQ(rows, 100);
    }
}

}  // namespace
