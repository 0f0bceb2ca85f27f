#pragma once

#include <cstdint>

#include "vec.h"

namespace photogen {

// Integer hash (lowbias32); every random choice in the renderer goes through it, so a run
// depends on nothing but its inputs.
constexpr std::uint32_t hash32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
constexpr std::uint32_t hash32(std::uint32_t a, std::uint32_t b) {
    return hash32(a ^ hash32(b + 0x9e3779b9U));
}
constexpr std::uint32_t hash32(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return hash32(a, hash32(b, c));
}
constexpr double unitFloat(std::uint32_t h) {
    return (h >> 8) * (1.0 / 16777216.0);
}

double valueNoise(const Vec3& p);  // in [0, 1]
double fbm(Vec3 p, int octaves, double gain = 0.5);
// Distance to the nearest of jittered cell points: small at clump centres, ~1 between them.
double cellular(const Vec3& p, std::uint32_t seed);

}  // namespace photogen
