#include "develop.h"

#include <algorithm>

#include "noise.h"
#include "regions.h"

namespace photogen {
namespace {

std::size_t at(int x, int y) {
    return (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3;
}

}  // namespace

std::vector<std::uint8_t> develop(const std::vector<std::uint8_t>& in) {
    constexpr double kernel[3] = {0.2, 0.6, 0.2};
    constexpr double kGrain = 4.0;  // peak-to-peak, in 8-bit levels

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
                v += (unitFloat(h) - 0.5) * kGrain;
                out[at(x, y) + c] = static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
            }
    return out;
}

}  // namespace photogen
