/*
 * Renders one rectangle of the picture into a Frame. Each pixel averages a grid of jittered
 * thin-lens samples, is dimmed by vignetting and tone-mapped to sRGB bytes, and also stores the
 * surfaces its samples met and the label at its centre. Worker threads claim whole rows from an
 * atomic counter, so each row is written by one thread. All randomness is hashed from the pixel
 * and the sample index.
 */
#include "render.h"

#include <atomic>
#include <numbers>
#include <thread>

#include "noise.h"

namespace photogen {
namespace {

constexpr double kExposure = 0.8;
constexpr double kAperture = 0.006;  // lens opening in metres
constexpr double kFocus = 4.0;       // distance of the plane in focus, along the view

// Narkowicz's fit of the ACES filmic curve: gentle shoulder, no hard clipping.
double filmic(double x) {
    x *= kExposure;
    return clamp01((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14));
}

double toSrgb(double c) {
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// Linear 1.0 becomes 0.8 after exposure, about 0.752 after the curve, about 0.882 after sRGB
// encoding, and the byte 225.
std::uint8_t encode(double linear) {
    return static_cast<std::uint8_t>(std::clamp(toSrgb(filmic(linear)) * 255.0 + 0.5, 0.0, 255.0));
}

}  // namespace

void render(const Scene& scene, const Camera& camera, const Rect& area, int samplesPerAxis,
            int threads, Frame& frame) {
    // Rows go out from area.y0 upward, and a worker stops once the row it claimed passes area.y1.
    std::atomic<int> nextRow{area.y0};
    auto worker = [&]() {
        for (int y = nextRow++; y <= area.y1; y = nextRow++) {
            for (int x = area.x0; x <= area.x1; ++x) {
                Vec3 sum;
                std::uint8_t seenAll = 0;
                for (int sy = 0; sy < samplesPerAxis; ++sy)
                    for (int sx = 0; sx < samplesPerAxis; ++sx) {
                        const auto s = static_cast<std::uint32_t>(sy * samplesPerAxis + sx);
                        const std::uint32_t seed =
                            hash32(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), s);
                        // Stratified sampling: each (sx, sy) jitters within its own sub-cell, so
                        // with 6 per axis, sx = 2 puts u in [x + 1/3, x + 1/2).
                        const double u = x + (sx + unitFloat(hash32(seed, 1))) / samplesPerAxis;
                        const double v = y + (sy + unitFloat(hash32(seed, 2))) / samplesPerAxis;
                        // A thin lens focused on the car: the scenery beyond goes slightly soft.
                        const double r = std::sqrt(unitFloat(hash32(seed, 3))) * kAperture / 2;
                        const double phi = 2 * std::numbers::pi * unitFloat(hash32(seed, 4));
                        const Vec3 d = camera.direction(u, v);
                        // This is the point that the pinhole ray through (u, v) reaches on the
                        // plane kFocus ahead along the view axis; every lens sample aims there, so
                        // that plane stays sharp.
                        const Vec3 focus =
                            camera.position + d * (kFocus / dot(d, camera.forward()));
                        const Vec3 origin = camera.position + camera.right() * (r * std::cos(phi)) +
                                            camera.up() * (r * std::sin(phi));
                        std::uint8_t seen = 0;
                        sum += scene.cameraRay(origin, normalize(focus - origin), seed, seen);
                        seenAll |= seen;
                    }
                Vec3 c = sum / (samplesPerAxis * samplesPerAxis);
                // Slight lens vignetting.
                const double r2 = (sq(x - 400.0) + sq(y - 300.0)) / (400.0 * 400.0 + 300.0 * 300.0);
                c = c * (1 - 0.10 * r2 * r2);
                const auto i = static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
                frame.rgb[i * 3 + 0] = encode(c.x);
                frame.rgb[i * 3 + 1] = encode(c.y);
                frame.rgb[i * 3 + 2] = encode(c.z);
                frame.seen[i] = seenAll;
                // The label comes from one pinhole ray through the pixel centre, so it does not
                // depend on the sample count or the lens jitter.
                frame.labels[i] = scene.label(camera.position, camera.direction(x + 0.5, y + 0.5));
            }
        }
    };
    // The jthreads join when pool goes out of scope, so frame is complete when render returns.
    std::vector<std::jthread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back(worker);
}

}  // namespace photogen
