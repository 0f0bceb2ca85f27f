#pragma once

#include "vec.h"

namespace photogen {

// A pinhole camera fitted to the layout: the front tyre meets the ground near row 497 and the
// rear one near row 447, the car spans columns 100 to 745 and its roof lies near row 265.
// A least-squares fit of those anchors over position, heading, tilt and focal length put the
// camera 1.31 m high and 5 m from the car's left flank, beside the front wheel, turned 21
// degrees towards the tail and tilted 2.4 degrees down, with a 595-pixel focal length.
struct Camera {
    Vec3 position{1.963, 1.313, -4.230};
    double yaw = 0.3655;
    double pitch = 0.0427;
    double focal = 595.2;

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    // Direction through the continuous image point (u, v), columns and rows from the top left.
    Vec3 direction(double u, double v) const;
    // Image point of a world point in front of the camera.
    void project(const Vec3& p, double& u, double& v) const;
};

}  // namespace photogen
