#pragma once

#include <cstdint>

// The label mask written beside the photographs: for each pixel, which surface the ray through
// its centre meets first. The tests average colours over whole surfaces through it.
namespace photogen {

enum Label : std::uint8_t {
    kLabelScenery = 0,
    kLabelPaint = 1,      // body paint other than the panels below
    kLabelFrontDoor = 2,  // the near front door's painted panel, below the window
    kLabelBonnet = 3,
    kLabelSideGlass = 4,  // door and quarter windows
    kLabelWindscreen = 5,
    kLabelRearScreen = 6,
    kLabelTrim = 7,   // black plastic, grille, vents, wheel wells, underbody
    kLabelWheel = 8,  // tyre, rim and brake
    kLabelLamp = 9,   // head, tail and repeater lamps
    kLabelPlate = 10,
    kLabelFogLamp = 11,
};

}  // namespace photogen
