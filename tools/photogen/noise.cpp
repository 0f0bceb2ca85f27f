/*
 * Smooth noise built on hash32: value noise blends hashed lattice values, fbm sums octaves of it,
 * and cellular measures the distance to the nearest jittered feature point. All three are pure
 * functions of their arguments, so a point yields the same value in every render and on every
 * thread.
 */
#include "noise.h"

namespace photogen {
namespace {

double lattice(int x, int y, int z) {
    return unitFloat(hash32(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                            static_cast<std::uint32_t>(z)));
}

}  // namespace

double valueNoise(const Vec3& p) {
    const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    const double tx = p.x - fx, ty = p.y - fy, tz = p.z - fz;
    // The weights 3t^2 - 2t^3 have zero slope at the cell faces, so no creases show along the
    // lattice; t = 0.25 gives 0.15625.
    const double ux = tx * tx * (3 - 2 * tx), uy = ty * ty * (3 - 2 * ty),
                 uz = tz * tz * (3 - 2 * tz);
    const double c00 = mix(lattice(ix, iy, iz), lattice(ix + 1, iy, iz), ux);
    const double c10 = mix(lattice(ix, iy + 1, iz), lattice(ix + 1, iy + 1, iz), ux);
    const double c01 = mix(lattice(ix, iy, iz + 1), lattice(ix + 1, iy, iz + 1), ux);
    const double c11 = mix(lattice(ix, iy + 1, iz + 1), lattice(ix + 1, iy + 1, iz + 1), ux);
    return mix(mix(c00, c10, uy), mix(c01, c11, uy), uz);
}

double fbm(Vec3 p, int octaves, double gain) {
    double sum = 0, amp = 0.5, norm = 0;
    // Each octave scales the amplitude by gain and the frequency by 2.03, and the sum is divided
    // by the total amplitude; 3 octaves at gain 0.5 give weights 0.5, 0.25 and 0.125, with norm
    // 0.875.
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valueNoise(p);
        norm += amp;
        amp *= gain;
        // A rotation-free offset per octave hides the lattice alignment well enough here.
        p = p * 2.03 + Vec3{17.1, 5.3, 11.7};
    }
    return sum / norm;
}

double cellular(const Vec3& p, std::uint32_t seed) {
    const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    // 9 exceeds the squared distance to the point in p's own cell, which stays under 3, so best is
    // always replaced.
    double best = 9;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const auto cx = static_cast<std::uint32_t>(static_cast<int>(fx) + dx);
                const auto cy = static_cast<std::uint32_t>(static_cast<int>(fy) + dy);
                const auto cz = static_cast<std::uint32_t>(static_cast<int>(fz) + dz);
                // Adding seed to the x index gives unrelated point sets per seed; the point's
                // three offsets come from h and two rehashes of it.
                const std::uint32_t h = hash32(cx + seed, cy, cz);
                const Vec3 c{fx + dx + unitFloat(h), fy + dy + unitFloat(hash32(h)),
                             fz + dz + unitFloat(hash32(h + 1))};
                best = std::min(best, dot(p - c, p - c));
            }
    return std::sqrt(best);
}

}  // namespace photogen
