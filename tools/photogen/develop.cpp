#include "develop.h"

#include <algorithm>

#include "labels.h"
#include "noise.h"
#include "regions.h"

namespace photogen {
namespace {

std::size_t at(int x, int y) {
    return (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3;
}

std::size_t pixelAt(int x, int y) {
    return static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
}

// The painted panels are one surface to the brush; their shut lines are drawn in the render.
int surface(std::uint8_t label) {
    return label == kLabelFrontDoor || label == kLabelBonnet ? int{kLabelPaint} : int{label};
}

// The retoucher pasted the kit from a clean plate: each of its pixels becomes the mean of its
// immediate neighbours on the same surface, which settles the plate's sampling noise but leaves
// the edges between surfaces (arch lips, sills, lamps, trim) as sharp as the render drew them.
std::vector<std::uint8_t> settle(const std::vector<std::uint8_t>& in,
                                 const std::vector<std::uint8_t>& retouched,
                                 const std::vector<std::uint8_t>& labels) {
    std::vector<std::uint8_t> out = in;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t centre = pixelAt(x, y);
            if (!retouched[centre])
                continue;
            double sum[3] = {0, 0, 0};
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= kWidth || sy >= kHeight)
                        continue;
                    const std::size_t i = pixelAt(sx, sy);
                    if (!retouched[i] || surface(labels[i]) != surface(labels[centre]))
                        continue;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += in[at(sx, sy) + c];
                    ++n;
                }
            for (int c = 0; c < 3; ++c)
                out[at(x, y) + c] = static_cast<std::uint8_t>(sum[c] / n + 0.5);
        }
    return out;
}

}  // namespace

std::vector<std::uint8_t> develop(const std::vector<std::uint8_t>& raw,
                                  const std::vector<std::uint8_t>& retouched,
                                  const std::vector<std::uint8_t>& labels) {
    const std::vector<std::uint8_t> in = settle(raw, retouched, labels);
    constexpr double kernel[3] = {0.12, 0.76, 0.12};
    constexpr double kGrain = 5.0;  // peak-to-peak, in 8-bit levels

    std::vector<double> rows(in.size());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                double v = 0;
                for (int k = -1; k <= 1; ++k)
                    v += kernel[k + 1] * in[at(std::clamp(x + k, 0, kWidth - 1), y) + c];
                rows[at(x, y) + c] = v;
            }

    std::vector<std::uint8_t> out(in.size());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                double v = 0;
                for (int k = -1; k <= 1; ++k)
                    v += kernel[k + 1] * rows[at(x, std::clamp(y + k, 0, kHeight - 1)) + c];
                const std::uint32_t h =
                    hash32(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                           static_cast<std::uint32_t>(c) + 101);
                if (!retouched[pixelAt(x, y)])
                    v += (unitFloat(h) - 0.5) * kGrain;
                out[at(x, y) + c] = static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
            }
    return out;
}

}  // namespace photogen
