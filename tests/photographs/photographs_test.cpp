// Checks the committed photographs: their JPEG structure, that they decode to the picture
// area's size, what they show where it matters, and how the ten relate to one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "assets/jpeg.h"
#include "labels.h"
#include "regions.h"

namespace {

using photogen::Rect;

struct Loaded {
    std::vector<std::uint8_t> bytes;
    assets::RgbImage image;
    std::vector<std::uint8_t> labels;  // the renderer's label mask, one byte a pixel
};

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The pixels of a binary PGM file of the picture's size, or nothing.
std::vector<std::uint8_t> readLabels(const std::string& path) {
    const auto bytes = readFile(path);
    const std::string header = "P5\n800 600\n255\n";
    const std::size_t pixels = std::size_t(photogen::kWidth) * photogen::kHeight;
    if (bytes.size() != header.size() + pixels ||
        !std::equal(header.begin(), header.end(), bytes.begin()))
        return {};
    return {bytes.begin() + long(header.size()), bytes.end()};
}

// Decoding all ten takes a moment, so every test shares one copy.
const Loaded& photograph(std::string_view id) {
    static const std::map<std::string, Loaded, std::less<>> all = [] {
        std::map<std::string, Loaded, std::less<>> m;
        for (const auto& photo : photogen::kPhotographs) {
            Loaded l;
            l.bytes = readFile(std::string(PHOTOGRAPHS_DIR) + "/" + std::string(photo.id) + ".jpg");
            if (auto decoded = assets::decodeJpeg(l.bytes))
                l.image = std::move(*decoded);
            l.labels = readLabels(std::string(LABELS_DIR) + "/" + std::string(photo.id) + ".pgm");
            m.emplace(photo.id, std::move(l));
        }
        return m;
    }();
    return all.find(id)->second;
}

std::array<double, 3> pixel(const assets::RgbImage& im, int x, int y) {
    const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(im.width) +
                    static_cast<std::size_t>(x)) *
                   3;
    return {double(im.rgb[i]), double(im.rgb[i + 1]), double(im.rgb[i + 2])};
}

double sq(double v) {
    return v * v;
}

double luma(const std::array<double, 3>& c) {
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
}

struct SurfaceAverage {
    std::array<double, 3> rgb{};
    int pixels = 0;
};

// The average colour of every pixel labelled `label` whose neighbours up to 2 pixels away carry
// the same label: the JPEG's halved colour resolution mixes a surface's border with its
// surroundings, so the border is left out.
SurfaceAverage surfaceAverage(const Loaded& photo, photogen::Label label) {
    constexpr int kInset = 2;
    const auto labelAt = [&](int x, int y) {
        return photo.labels[std::size_t(y) * photogen::kWidth + std::size_t(x)];
    };
    SurfaceAverage a;
    for (int y = kInset; y < photogen::kHeight - kInset; ++y)
        for (int x = kInset; x < photogen::kWidth - kInset; ++x) {
            bool inside = true;
            for (int dy = -kInset; dy <= kInset && inside; ++dy)
                for (int dx = -kInset; dx <= kInset && inside; ++dx)
                    inside = labelAt(x + dx, y + dy) == label;
            if (!inside)
                continue;
            const auto c = pixel(photo.image, x, y);
            for (int k = 0; k < 3; ++k)
                a.rgb[k] += c[k];
            ++a.pixels;
        }
    for (double& s : a.rgb)
        s /= std::max(a.pixels, 1);
    return a;
}

struct Segment {
    std::uint8_t marker;
    std::vector<std::uint8_t> data;
};

// The marker segments up to the start of scan.
std::vector<Segment> headerSegments(const std::vector<std::uint8_t>& b) {
    std::vector<Segment> out;
    std::size_t i = 2;
    while (i + 4 <= b.size() && b[i] == 0xFF) {
        const std::uint8_t marker = b[i + 1];
        const std::size_t len = (std::size_t(b[i + 2]) << 8) | b[i + 3];
        if (len < 2 || i + 2 + len > b.size())
            break;
        out.push_back({marker, {b.begin() + long(i + 4), b.begin() + long(i + 2 + len)}});
        if (marker == 0xDA)
            break;
        i += 2 + len;
    }
    return out;
}

TEST(Format, EveryFileIsABaselineJfif102At72DpiWith420Sampling) {
    for (const auto& photo : photogen::kPhotographs) {
        SCOPED_TRACE(std::string(photo.id));
        const auto& b = photograph(photo.id).bytes;
        ASSERT_GT(b.size(), 4u);
        EXPECT_EQ(b[0], 0xFF);
        EXPECT_EQ(b[1], 0xD8);
        EXPECT_EQ(b[b.size() - 2], 0xFF);
        EXPECT_EQ(b[b.size() - 1], 0xD9);
        EXPECT_GE(b.size(), 110'000u);
        EXPECT_LE(b.size(), 125'000u);

        const auto segments = headerSegments(b);
        ASSERT_FALSE(segments.empty());
        const auto& app0 = segments.front();
        ASSERT_EQ(app0.marker, 0xE0);
        ASSERT_GE(app0.data.size(), 14u);
        EXPECT_EQ(std::string(app0.data.begin(), app0.data.begin() + 5), std::string("JFIF\0", 5));
        EXPECT_EQ(app0.data[5], 1);  // version 1.02
        EXPECT_EQ(app0.data[6], 2);
        EXPECT_EQ(app0.data[7], 1);  // dots per inch
        EXPECT_EQ((app0.data[8] << 8) | app0.data[9], 72);
        EXPECT_EQ((app0.data[10] << 8) | app0.data[11], 72);

        int frames = 0;
        for (const auto& s : segments) {
            // Only baseline sequential Huffman frames are allowed.
            const bool anyFrame = s.marker >= 0xC0 && s.marker <= 0xCF && s.marker != 0xC4 &&
                                  s.marker != 0xC8 && s.marker != 0xCC;
            if (!anyFrame)
                continue;
            ++frames;
            ASSERT_EQ(s.marker, 0xC0);
            ASSERT_EQ(s.data.size(), 15u);
            EXPECT_EQ(s.data[0], 8);
            EXPECT_EQ((s.data[1] << 8) | s.data[2], photogen::kHeight);
            EXPECT_EQ((s.data[3] << 8) | s.data[4], photogen::kWidth);
            EXPECT_EQ(s.data[5], 3);
            EXPECT_EQ(s.data[7], 0x22);   // Y 2x2
            EXPECT_EQ(s.data[10], 0x11);  // Cb 1x1
            EXPECT_EQ(s.data[13], 0x11);  // Cr 1x1
        }
        EXPECT_EQ(frames, 1);
        EXPECT_EQ(segments.back().marker, 0xDA);
    }
}

TEST(Format, EveryFileDecodesToThePictureAreaSize) {
    for (const auto& photo : photogen::kPhotographs) {
        SCOPED_TRACE(std::string(photo.id));
        const auto& im = photograph(photo.id).image;
        EXPECT_EQ(im.width, photogen::kWidth);
        EXPECT_EQ(im.height, photogen::kHeight);
        EXPECT_EQ(im.rgb.size(), std::size_t(photogen::kWidth) * photogen::kHeight * 3);
    }
}

TEST(Content, CaptionBandsAreBrightSkyInEveryPhotograph) {
    for (const auto& photo : photogen::kPhotographs) {
        SCOPED_TRACE(std::string(photo.id));
        const auto& im = photograph(photo.id).image;
        ASSERT_EQ(im.width, photogen::kWidth);
        for (const Rect& band : photogen::kCaptionBands) {
            double darkest = 255;
            for (int y = band.y0; y <= band.y1; ++y)
                for (int x = band.x0; x <= band.x1; ++x)
                    darkest = std::min(darkest, luma(pixel(im, x, y)));
            EXPECT_GE(darkest, 174.0) << "band at column " << band.x0 << ", row " << band.y0;
        }
    }
}

TEST(Content, EveryPhotographHasALabelMaskOfItsSize) {
    for (const auto& photo : photogen::kPhotographs)
        EXPECT_EQ(photograph(photo.id).labels.size(),
                  std::size_t(photogen::kWidth) * photogen::kHeight)
            << photo.id;
}

// Each described colour is the average over the whole surface, as the label mask outlines it.
TEST(Content, WholeSurfacesHaveTheirDescribedColours) {
    struct Case {
        std::string_view photo;
        photogen::Label surface;
        std::array<double, 3> rgb;
        int minPixels;  // a surface that small is not the one described
        const char* what;
    };
    const Case cases[] = {
        {"DeBase", photogen::kLabelFrontDoor, {181, 68, 74}, 5000, "front door"},
        {"DeBase", photogen::kLabelSideGlass, {84, 120, 137}, 4000, "clear side glass"},
        {"Aseul", photogen::kLabelSideGlass, {29, 45, 53}, 4000, "tinted side glass"},
        {"DeBase", photogen::kLabelWindscreen, {49, 82, 102}, 2500, "clear windscreen"},
        {"Bseul", photogen::kLabelWindscreen, {10, 32, 46}, 2500, "tinted windscreen"},
        {"Xtrem", photogen::kLabelFrontDoor, {199, 72, 72}, 5000, "front door with the body kit"},
        {"XtremCapotNoir", photogen::kLabelBonnet, {72, 70, 68}, 2500, "black bonnet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " in " + std::string(c.photo));
        const auto& photo = photograph(c.photo);
        ASSERT_EQ(photo.image.width, photogen::kWidth);
        ASSERT_FALSE(photo.labels.empty());
        const auto avg = surfaceAverage(photo, c.surface);
        EXPECT_GE(avg.pixels, c.minPixels);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(avg.rgb[k], c.rgb[k], 12.0) << "channel " << k;
    }
}

// A tint darkens the glass to about a third of its clear brightness.
TEST(Content, TintsKeepAboutAThirdOfTheClearGlasssBrightness) {
    struct Case {
        std::string_view clear, tinted;
        photogen::Label glass;
    };
    const Case cases[] = {
        {"DeBase", "Aseul", photogen::kLabelSideGlass},
        {"DeBase", "Bseul", photogen::kLabelWindscreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tinted));
        ASSERT_FALSE(photograph(c.clear).labels.empty());
        ASSERT_FALSE(photograph(c.tinted).labels.empty());
        const double clear = luma(surfaceAverage(photograph(c.clear), c.glass).rgb);
        const double tinted = luma(surfaceAverage(photograph(c.tinted), c.glass).rgb);
        EXPECT_GT(tinted / clear, 0.26);
        EXPECT_LT(tinted / clear, 0.42);
    }
}

int countLabel(const Loaded& photo, photogen::Label label, const Rect& within) {
    int n = 0;
    for (int y = within.y0; y <= within.y1; ++y)
        for (int x = within.x0; x <= within.x1; ++x)
            n += photo.labels[std::size_t(y) * photogen::kWidth + std::size_t(x)] == label;
    return n;
}

// Every pane and the bonnet lie wholly inside the rectangle of the retouch that darkens them: a
// pixel of glass outside it would stay clear in the tinted photographs.
TEST(Layout, RetouchedSurfacesLieInsideTheirRectangles) {
    struct Case {
        std::string_view photo;
        photogen::Label surface;
        Rect within;
    };
    const Case cases[] = {
        {"DeBase", photogen::kLabelSideGlass, photogen::kSideGlassRegion},
        {"DeBase", photogen::kLabelWindscreen, photogen::kWindscreenRegion},
        {"XtremCapotNoir", photogen::kLabelBonnet, photogen::kBonnetRegion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.photo) + ", label " + std::to_string(int(c.surface)));
        const auto& photo = photograph(c.photo);
        ASSERT_FALSE(photo.labels.empty());
        const Rect whole{0, 0, photogen::kWidth - 1, photogen::kHeight - 1};
        const int all = countLabel(photo, c.surface, whole);
        EXPECT_GT(all, 0);
        EXPECT_EQ(countLabel(photo, c.surface, c.within), all);
    }
}

// Where the car stands in the frame: its span, its roof line and the rows where its tyres meet
// the ground, each within a dozen pixels of the layout.
TEST(Layout, CarMeetsTheFramesAnchors) {
    const auto& photo = photograph("DeBase");
    ASSERT_FALSE(photo.labels.empty());
    int left = photogen::kWidth, right = -1, roof = photogen::kHeight;
    int frontTyre = -1, rearTyre = -1;
    for (int y = 0; y < photogen::kHeight; ++y)
        for (int x = 0; x < photogen::kWidth; ++x) {
            const auto l = photo.labels[std::size_t(y) * photogen::kWidth + std::size_t(x)];
            if (l == photogen::kLabelScenery)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            roof = std::min(roof, y);
            if (l == photogen::kLabelWheel)
                (x < photogen::kWidth / 2 ? frontTyre : rearTyre) = y;
        }
    struct Anchor {
        const char* what;
        int measured, expected;
    };
    for (const Anchor& a :
         {Anchor{"left end", left, 100}, Anchor{"right end", right, 745}, Anchor{"roof", roof, 265},
          Anchor{"front tyre", frontTyre, 497}, Anchor{"rear tyre", rearTyre, 447}})
        EXPECT_NEAR(a.measured, a.expected, 12) << a.what;
}

// The kit's deeper bumper leaves the number plate and the fog lamp where they were, in view.
TEST(Content, BodyKitKeepsThePlateAndFogLampInView) {
    const auto& base = photograph("DeBase");
    const auto& kit = photograph("Xtrem");
    ASSERT_FALSE(base.labels.empty());
    ASSERT_FALSE(kit.labels.empty());
    const Rect whole{0, 0, photogen::kWidth - 1, photogen::kHeight - 1};
    for (const auto part : {photogen::kLabelPlate, photogen::kLabelFogLamp}) {
        SCOPED_TRACE(int(part));
        const int before = countLabel(base, part, whole);
        EXPECT_GE(before, 40);
        EXPECT_GE(countLabel(kit, part, whole), before * 3 / 4);
    }
}

// The black bonnet is the whole bonnet, seen from in front and above: it fills a good part of
// its retouch rectangle, not a sliver along the windscreen's foot.
TEST(Content, BonnetFillsAThirdOfItsRectangle) {
    const auto& photo = photograph("XtremCapotNoir");
    ASSERT_FALSE(photo.labels.empty());
    const Rect& r = photogen::kBonnetRegion;
    EXPECT_GE(countLabel(photo, photogen::kLabelBonnet, r), r.area() * 3 / 10);
}

// The mean colour step across the edges where painted body meets black trim (wheel wells,
// vents, sill undersides) inside the kit's rectangle, taken between the pixels one step either
// side of the edge so that the edge's own mixed pixel does not count.
double paintToTrimStep(const Loaded& photo) {
    const Rect& r = photogen::kBodyKitRegion;
    const auto labelAt = [&](int x, int y) {
        return photo.labels[std::size_t(y) * photogen::kWidth + std::size_t(x)];
    };
    const auto painted = [](std::uint8_t l) {
        return l == photogen::kLabelPaint || l == photogen::kLabelFrontDoor;
    };
    double sum = 0;
    int edges = 0;
    for (int y = r.y0 + 1; y < r.y1 - 2; ++y)
        for (int x = r.x0 + 1; x < r.x1 - 2; ++x)
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                const auto a = labelAt(x, y), b = labelAt(x + dx, y + dy);
                if (!(painted(a) && b == photogen::kLabelTrim) &&
                    !(painted(b) && a == photogen::kLabelTrim))
                    continue;
                const auto p = pixel(photo.image, x - dx, y - dy);
                const auto q = pixel(photo.image, x + 2 * dx, y + 2 * dy);
                sum += (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2])) / 3;
                ++edges;
            }
    return edges > 0 ? sum / edges : 0;
}

// The kit's fresh paint is as crisp at its arches, sills and vents as the sober paint is at its
// own: a retoucher's brush that smears the paint over the trim halves this step.
TEST(Content, BodyKitPaintMeetsItsTrimAsSharplyAsTheSoberPaint) {
    const auto& sober = photograph("ABC");
    const auto& kit = photograph("Xtrem");
    ASSERT_FALSE(sober.labels.empty());
    ASSERT_FALSE(kit.labels.empty());
    EXPECT_GE(paintToTrimStep(kit), 0.8 * paintToTrimStep(sober));
}

// Pixels in identical 16 x 16 coding units decode identically; chroma upsampling reaches a
// couple of pixels into the neighbouring units, so a unit of margin covers the coding noise.
bool nearRetouch(unsigned retouches, int x, int y) {
    for (const auto& [retouch, r] : photogen::kRetouchRegions) {
        if (!(retouches & retouch))
            continue;
        const int x0 = (r.x0 / 16 - 1) * 16, y0 = (r.y0 / 16 - 1) * 16;
        const int x1 = (r.x1 / 16 + 2) * 16 - 1, y1 = (r.y1 / 16 + 2) * 16 - 1;
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1)
            return true;
    }
    return false;
}

TEST(Relations, TwoPhotographsDifferOnlyWhereTheirRetouchesDiffer) {
    for (std::size_t i = 0; i < photogen::kPhotographs.size(); ++i)
        for (std::size_t j = i + 1; j < photogen::kPhotographs.size(); ++j) {
            const auto& a = photogen::kPhotographs[i];
            const auto& b = photogen::kPhotographs[j];
            const unsigned differing = a.retouches ^ b.retouches;
            const auto& ia = photograph(a.id).image;
            const auto& ib = photograph(b.id).image;
            ASSERT_EQ(ia.width, photogen::kWidth) << a.id;
            ASSERT_EQ(ib.width, photogen::kWidth) << b.id;
            int worst = 0, worstX = 0, worstY = 0;
            for (int y = 0; y < photogen::kHeight; ++y)
                for (int x = 0; x < photogen::kWidth; ++x) {
                    if (nearRetouch(differing, x, y))
                        continue;
                    const auto pa = pixel(ia, x, y), pb = pixel(ib, x, y);
                    for (int k = 0; k < 3; ++k)
                        if (std::abs(pa[k] - pb[k]) > worst) {
                            worst = int(std::abs(pa[k] - pb[k]));
                            worstX = x;
                            worstY = y;
                        }
                }
            EXPECT_LE(worst, 2) << a.id << " and " << b.id << " differ at column " << worstX
                                << ", row " << worstY;
        }
}

// The vertical offset, within 0..15 rows, that best matches a patch of `from` moved up onto `to`.
int bestUpwardShift(const assets::RgbImage& from, const assets::RgbImage& to, const Rect& patch) {
    int best = -1;
    double bestScore = -2;
    for (int s = 0; s <= 15; ++s) {
        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
        int n = 0;
        for (int y = patch.y0; y <= patch.y1; ++y)
            for (int x = patch.x0; x <= patch.x1; ++x) {
                const double a = luma(pixel(from, x, y)), b = luma(pixel(to, x, y - s));
                sa += a;
                sb += b;
                saa += a * a;
                sbb += b * b;
                sab += a * b;
                ++n;
            }
        const double cov = sab / n - (sa / n) * (sb / n);
        const double score = cov / std::sqrt((saa / n - sq(sa / n)) * (sbb / n - sq(sb / n)));
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

TEST(Relations, LoweringRaisesTheFrontWheelSevenRowsAndTheRearWheelEight) {
    const auto& base = photograph("DeBase").image;
    const auto& lowered = photograph("Cseul").image;
    ASSERT_EQ(base.width, photogen::kWidth);
    ASSERT_EQ(lowered.width, photogen::kWidth);
    EXPECT_EQ(bestUpwardShift(base, lowered, photogen::kFrontWheelPatch),
              photogen::kFrontWheelShift);
    EXPECT_EQ(bestUpwardShift(base, lowered, photogen::kRearWheelPatch), photogen::kRearWheelShift);
    // The body stays put: just above the front wheel's arch nothing moves.
    EXPECT_EQ(bestUpwardShift(base, lowered, photogen::kFrontDoorPatch), 0);
}

}  // namespace
