#pragma once

#include <cstdint>
#include <vector>

#include "render.h"

namespace photogen {

// The base picture and one render per retouch. Each retouch render holds valid pixels only
// inside its own region; the kit and bonnet renders show the car with every sober option.
struct Renders {
    Frame base, sideTint, screenTint, lowered, bodyKit, blackBonnet;
};

struct Composed {
    std::vector<std::uint8_t> rgb;
    std::vector<std::uint8_t> labels;
    std::vector<std::uint8_t> repainted;  // 1 where the body kit's paint shows
};

// The photograph with the given retouches: the base picture with, for each retouch, the pixels
// it changes inside its region taken from that retouch's render, with their labels.
Composed compose(const Renders& renders, unsigned retouches);

}  // namespace photogen
