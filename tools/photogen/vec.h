/*
 * A three-double value type with componentwise arithmetic, plus free helpers for shading and
 * distance fields: dot and cross products, normalising, blending, clamping, smooth steps,
 * reflection, luminance, a central-difference field normal and polynomial smooth min and max.
 * Every function returns a new value; only += changes its operand.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace photogen {

struct Vec3 {
    double x = 0, y = 0, z = 0;

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    // Componentwise product, not a dot product: it scales each channel, as when a colour is tinted
    // by another.
    constexpr Vec3 operator*(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(double s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator/(const Vec3& o) const { return {x / o.x, y / o.y, z / o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
};

constexpr Vec3 operator*(double s, const Vec3& v) {
    return v * s;
}
constexpr double dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const Vec3& v) {
    return std::sqrt(dot(v, v));
}
// A zero vector has length 0, so the result has NaN components; callers must pass a non-zero
// vector.
inline Vec3 normalize(const Vec3& v) {
    return v / length(v);
}
constexpr Vec3 mix(const Vec3& a, const Vec3& b, double t) {
    return a + (b - a) * t;
}
constexpr double mix(double a, double b, double t) {
    return a + (b - a) * t;
}
constexpr double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
constexpr double sq(double v) {
    return v * v;
}
constexpr double smoothstep(double e0, double e1, double x) {
    // Needs e0 != e1. With e0=0, e1=2 and x=1: t=0.5, result 0.5*0.5*(3-1)=0.5; below e0 gives 0,
    // above e1 gives 1.
    const double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// The unit normal of a distance field at `p`, by central differences of step `e`.
template <typename Field>
Vec3 fieldNormal(const Field& distance, const Vec3& p, double e) {
    // Each component should be divided by 2e, but normalize removes any common scale, so the
    // division is dropped; six field evaluations per call.
    return normalize(Vec3{distance(p + Vec3{e, 0, 0}) - distance(p - Vec3{e, 0, 0}),
                          distance(p + Vec3{0, e, 0}) - distance(p - Vec3{0, e, 0}),
                          distance(p + Vec3{0, 0, e}) - distance(p - Vec3{0, 0, e})});
}

inline Vec3 reflect(const Vec3& d, const Vec3& n) {
    // Mirrors d about the plane with normal n; n must be unit length, or the result's length and
    // direction are off.
    return d - n * (2 * dot(d, n));
}
constexpr double luminance(const Vec3& c) {
    // Rec. 709 weights for linear RGB; they sum to 1, so white (1,1,1) gives 1.
    return 0.2126 * c.x + 0.7152 * c.y + 0.0722 * c.z;
}

// Polynomial smooth minimum: blends two distance fields over a width of k.
inline double smin(double a, double b, double k) {
    // k must be positive. h is 1 when a equals b and falls to 0 once |a-b| reaches k. For a=b=1
    // and k=0.4, the result is 1-0.1=0.9; when |a-b| >= k it is plain min.
    const double h = std::max(k - std::abs(a - b), 0.0) / k;
    return std::min(a, b) - h * h * k * 0.25;
}
inline double smax(double a, double b, double k) {
    // Negating both fields turns the smooth minimum into a smooth maximum of the same width.
    return -smin(-a, -b, k);
}

}  // namespace photogen
