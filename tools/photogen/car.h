#pragma once

#include "vec.h"

// The saloon, as signed distance fields in metres. The car stands on the ground plane y = 0
// with its nose towards +x and its left side towards -z; it is 4.81 m long, 1.75 m wide and
// 1.40 m high, on a 2.70 m wheelbase and 0.63 m wheels.
namespace photogen {

enum class CarPart {
    Paint,
    Bonnet,
    Trim,  // black plastic: strips, pillars, window surrounds
    SideGlass,
    Windscreen,
    RearScreen,
    Tyre,
    Rim,
    Brake,
    Headlamp,
    TailLamp,
    Repeater,
    Plate,
    FogLamp,
    Grille,
    Vent,
    WheelWell,
    Underbody,
};

struct CarConfig {
    bool bodyKit = false;
    double frontLift = 0;  // wheels raised into the arches when the car is lowered
    double rearLift = 0;
};

inline constexpr double kFrontAxleX = 1.35;
inline constexpr double kRearAxleX = -1.35;
inline constexpr double kWheelRadius = 0.315;
inline constexpr double kTrackHalf = 0.765;
inline constexpr Vec3 kCarMin{-2.57, 0.0, -1.0};
inline constexpr Vec3 kCarMax{2.45, 1.45, 1.0};

double carDistance(const Vec3& p, const CarConfig& cfg);
// Seats, headrests and dashboard inside the cabin.
double cabinDistance(const Vec3& p);
CarPart classifyCar(const Vec3& p, const Vec3& n, const CarConfig& cfg);
// Whether a body point lies on the near (left) front door's outer panel, below its window.
bool onNearFrontDoor(const Vec3& p);
// How far a body point lies inside the rear lamp cluster's outline, in metres (negative outside).
double tailLampInset(const Vec3& p);
// Darkening factor (1 = none) for the shut lines and handle recesses at a body point.
double shutLineShade(const Vec3& p, const CarConfig& cfg);

}  // namespace photogen
