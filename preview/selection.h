#pragma once

#include <cstdint>
#include <optional>

#include "preview/photo.h"

// Which photograph matches the styling state. The inputs are the raw 16-bit
// values of the controls; they are compared for equality only, so a value the
// user cannot produce (the greyed state 2, say) still has a defined answer.
namespace preview {

inline constexpr std::int16_t kOptionTrue = -1;

// The family is told from the sober option button alone.
constexpr bool isSoberFamily(std::int16_t optionSobre) {
    return optionSobre == kOptionTrue;
}

// Sober family: one photograph per combination of clear (0) and ticked (1);
// any other state in any of the three boxes matches no photograph.
constexpr std::optional<Photo> soberPhoto(std::int16_t teinteVT, std::int16_t teintePB,
                                          std::int16_t rabaiss) {
    const auto bit = [](std::int16_t state) -> int { return state == 1 ? 1 : state == 0 ? 0 : -1; };
    const int a = bit(teinteVT);
    const int b = bit(teintePB);
    const int c = bit(rabaiss);
    if (a < 0 || b < 0 || c < 0) {
        return std::nullopt;
    }
    constexpr Photo byCombination[8] = {Photo::DeBase, Photo::Cseul, Photo::Bseul, Photo::BC,
                                        Photo::Aseul,  Photo::AC,    Photo::AB,    Photo::ABC};
    return byCombination[a * 4 + b * 2 + c];
}

// Extreme family: only a ticked bonnet box changes the picture.
constexpr Photo extremePhoto(std::int16_t capot) {
    return capot == 1 ? Photo::XtremCapotNoir : Photo::Xtrem;
}

}  // namespace preview
