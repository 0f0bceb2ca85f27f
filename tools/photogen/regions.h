#pragma once

#include <array>
#include <string_view>

// Where things lie in the 800 x 600 photographs. The renderer confines each retouch to its
// rectangle and the tests measure the finished files in the same places, so both read them here.
namespace photogen {

inline constexpr int kWidth = 800;
inline constexpr int kHeight = 600;

// Inclusive column and row bounds.
struct Rect {
    int x0, y0, x1, y1;
    constexpr bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    constexpr int area() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
};

enum Retouch : unsigned {
    kSideTint = 1u << 0,
    kScreenTint = 1u << 1,
    kLowered = 1u << 2,
    kBodyKit = 1u << 3,
    kBlackBonnet = 1u << 4,
};

inline constexpr Rect kSideGlassRegion{413, 274, 626, 348};
inline constexpr Rect kWindscreenRegion{266, 282, 431, 348};
inline constexpr Rect kBonnetRegion{123, 347, 339, 400};
inline constexpr Rect kLoweringRegion{97, 356, 764, 527};
inline constexpr Rect kBodyKitRegion{100, 262, 745, 478};

inline constexpr std::array<std::pair<Retouch, Rect>, 5> kRetouchRegions{{
    {kSideTint, kSideGlassRegion},
    {kScreenTint, kWindscreenRegion},
    {kLowered, kLoweringRegion},
    {kBodyKit, kBodyKitRegion},
    {kBlackBonnet, kBonnetRegion},
}};

// The bands that the window's caption labels cover; they must stay open, bright sky.
inline constexpr std::array<Rect, 2> kCaptionBands{{{10, 16, 768, 47}, {545, 52, 725, 74}}};

struct Photograph {
    std::string_view id;
    unsigned retouches;
};

inline constexpr std::array<Photograph, 10> kPhotographs{{
    {"DeBase", 0},
    {"Aseul", kSideTint},
    {"Bseul", kScreenTint},
    {"Cseul", kLowered},
    {"AB", kSideTint | kScreenTint},
    {"AC", kSideTint | kLowered},
    {"BC", kScreenTint | kLowered},
    {"ABC", kSideTint | kScreenTint | kLowered},
    {"Xtrem", kSideTint | kScreenTint | kLowered | kBodyKit},
    {"XtremCapotNoir", kSideTint | kScreenTint | kLowered | kBodyKit | kBlackBonnet},
}};

// The wheels' rims, for measuring the lowering shift, and a stretch of the front door with its
// rubbing strip, which must not move.
inline constexpr Rect kFrontWheelPatch{276, 420, 316, 458};
inline constexpr Rect kRearWheelPatch{612, 398, 644, 426};
inline constexpr Rect kFrontDoorPatch{360, 380, 440, 410};
inline constexpr int kFrontWheelShift = 7;
inline constexpr int kRearWheelShift = 8;

}  // namespace photogen
