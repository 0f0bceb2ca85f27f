#pragma once

#include "vec.h"

namespace photogen {

// A pinhole camera fitted to the layout: a front three-quarter view from ahead of the nose, at
// about the waist line. A least-squares fit of the car's projected outline and parts to the
// anchors (span from column 100 to 745, roof near row 265, tyres meeting the ground near rows
// 497 and 447, the glass and bonnet inside their retouch rectangles), with the camera kept at
// least 27 degrees off broadside and within 6.5 m of the car's centre, put it 1.2 m high and 0.7 m
// ahead of the nose plane, turned 26 degrees, level, with an 824-pixel focal length (40 degrees
// vertical field of view). The far end of the car then falls short of column 745: the
// proportions of a real saloon do not allow every anchor at once from a true three-quarter view.
struct Camera {
    Vec3 position{3.0532, 1.2000, -5.7394};
    double yaw = 0.4539;
    double pitch = 0.0010;
    double focal = 824.1;

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    // Direction through the continuous image point (u, v), columns and rows from the top left.
    Vec3 direction(double u, double v) const;
    // Image point of a world point in front of the camera.
    void project(const Vec3& p, double& u, double& v) const;
};

}  // namespace photogen
