/*
 * Derives the camera's axes from yaw, pitch and roll, then maps between pixels and the world:
 * direction turns an image point into a unit ray, and project sends a world point back to an image
 * point. Pixels are offset from the image centre at (400, 300).
 */
#include "camera.h"

namespace photogen {
namespace {
constexpr double kCentreU = 400, kCentreV = 300;
}

Vec3 Camera::forward() const {
    const Vec3 level{-std::sin(yaw), 0, std::cos(yaw)};
    return level * std::cos(pitch) - Vec3{0, 1, 0} * std::sin(pitch);
}

Vec3 Camera::right() const {
    const Vec3 level{-std::cos(yaw), 0, -std::sin(yaw)};
    const Vec3 upright = cross(level, forward());
    return level * std::cos(roll) + upright * std::sin(roll);
}

Vec3 Camera::up() const {
    return cross(right(), forward());
}

Vec3 Camera::direction(double u, double v) const {
    return normalize(forward() * focal + right() * (u - kCentreU) + up() * (kCentreV - v));
}

void Camera::project(const Vec3& p, double& u, double& v) const {
    const Vec3 d = p - position;
    // Depth along forward; both image offsets are divided by it, so it must be positive.
    const double z = dot(d, forward());
    u = kCentreU + focal * dot(d, right()) / z;
    v = kCentreV - focal * dot(d, up()) / z;
}

}  // namespace photogen
