#pragma once

#include "vec.h"

namespace photogen {

// A pinhole camera fitted to the layout: a front three-quarter view from ahead of the nose, at
// about the waist line. A least-squares fit of the car's projected outline and parts to the
// anchors (span from column 100 to 745, roof near row 265, tyres meeting the ground near rows
// 497 and 447, the glass and bonnet inside their retouch rectangles) put it 1.27 m high and 0.64 m
// ahead of the nose plane, turned 23.5 degrees, level, with a 899-pixel focal length (37 degrees
// vertical field of view), held with a slight lean of 1.5 degrees: without that lean no
// camera sees the rear tyre as high above the front one as the layout has it, for a saloon of
// real proportions.
struct Camera {
    Vec3 position{2.9860, 1.2651, -6.2692};
    double yaw = 0.4095;
    double pitch = 0.0110;
    double focal = 899.3;
    double roll = -0.0255;  // clockwise lean of the picture, in radians

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    // Direction through the continuous image point (u, v), columns and rows from the top left.
    Vec3 direction(double u, double v) const;
    // Image point of a world point in front of the camera.
    void project(const Vec3& p, double& u, double& v) const;
};

}  // namespace photogen
