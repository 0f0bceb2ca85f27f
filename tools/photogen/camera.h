#pragma once

#include "vec.h"

namespace photogen {

// A pinhole camera fitted to the layout: the front tyre meets the ground near row 497 and the
// rear one near row 447, the car spans columns 100 to 745 and its roof lies near row 265.
// The windscreen's foot must look level (the bonnet lies below row 347 and the glass above
// row 348 across the whole car), which puts the eye at the waist line. A least-squares fit of
// those anchors, with the car's proportions held, gave a camera 0.97 m high and 3.2 m from the
// left flank, level with the front wheel, turned 16.7 degrees towards the tail and tilted 3.6
// degrees up, with a 520-pixel focal length (60 degrees vertical field of view).
struct Camera {
    Vec3 position{1.5686, 0.9663, -4.0751};
    double yaw = 0.2913;
    double pitch = -0.0623;
    double focal = 520.0;

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    // Direction through the continuous image point (u, v), columns and rows from the top left.
    Vec3 direction(double u, double v) const;
    // Image point of a world point in front of the camera.
    void project(const Vec3& p, double& u, double& v) const;
};

}  // namespace photogen
