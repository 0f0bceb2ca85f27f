#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace preview {

// The ten photographs, in identifier order: no option, the seven sober
// combinations from one option to three, then the two extreme ones.
enum class Photo : std::uint8_t {
    DeBase,
    Aseul,
    Bseul,
    Cseul,
    AB,
    AC,
    BC,
    ABC,
    Xtrem,
    XtremCapotNoir
};

inline constexpr std::array kPhotos = {
    Photo::DeBase, Photo::Aseul, Photo::Bseul, Photo::Cseul, Photo::AB,
    Photo::AC,     Photo::BC,    Photo::ABC,   Photo::Xtrem, Photo::XtremCapotNoir};

// The identifier doubles as the name of the picture box that shows the photograph.
constexpr std::string_view photoName(Photo photo) {
    constexpr std::array<std::string_view, kPhotos.size()> names = {
        "DeBase", "Aseul", "Bseul", "Cseul", "AB", "AC", "BC", "ABC", "Xtrem", "XtremCapotNoir"};
    return names[static_cast<std::size_t>(photo)];
}

}  // namespace preview
