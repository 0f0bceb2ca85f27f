#pragma once

#include <cstdint>
#include <vector>

#include "camera.h"
#include "regions.h"
#include "scene.h"

namespace photogen {

// A finished picture: sRGB bytes, per pixel the SurfaceBits that any of its samples met, and the
// Label of the surface at its centre.
struct Frame {
    std::vector<std::uint8_t> rgb = std::vector<std::uint8_t>(kWidth * kHeight * 3);
    std::vector<std::uint8_t> seen = std::vector<std::uint8_t>(kWidth * kHeight);
    std::vector<std::uint8_t> labels = std::vector<std::uint8_t>(kWidth * kHeight);
};

// Renders the pixels of `area` into `frame` with samplesPerAxis^2 stratified samples each, on
// `threads` threads. Each pixel depends only on its own position, so the result is the same for
// any thread count and any area that contains it.
void render(const Scene& scene, const Camera& camera, const Rect& area, int samplesPerAxis,
            int threads, Frame& frame);

}  // namespace photogen
