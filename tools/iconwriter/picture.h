#pragma once

#include <array>
#include <cstdint>

namespace iconwriter {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// Palette indices of the colours the arrow is painted with.
enum Colour : std::uint8_t { black = 0, red = 1, darkRed = 2, pink = 3, peach = 4 };

inline constexpr std::array<Rgb, 5> paintColours = {{
    {0, 0, 0},
    {186, 0, 0},
    {124, 0, 0},
    {255, 144, 144},
    {255, 205, 180},
}};

inline constexpr int pictureSize = 32;

// A square palettised picture, rows top to bottom; a pixel is either
// transparent or painted with one palette index.
struct Picture {
    std::array<std::uint8_t, pictureSize * pictureSize> index{};
    std::array<bool, pictureSize * pictureSize> opaque{};

    void paint(int column, int row, Colour colour);
};

// The red arrow of the window icon.
Picture drawArrow();

}  // namespace iconwriter
