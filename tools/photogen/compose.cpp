#include "compose.h"

namespace photogen {
namespace {

void copyPixel(Composed& to, const Frame& from, std::size_t i) {
    for (std::size_t c = 0; c < 3; ++c)
        to.rgb[i * 3 + c] = from.rgb[i * 3 + c];
    to.labels[i] = from.labels[i];
}

bool differs(const Frame& a, const Frame& b, std::size_t i) {
    return a.rgb[i * 3] != b.rgb[i * 3] || a.rgb[i * 3 + 1] != b.rgb[i * 3 + 1] ||
           a.rgb[i * 3 + 2] != b.rgb[i * 3 + 2];
}

}  // namespace

Composed compose(const Renders& r, unsigned retouches) {
    Composed out{r.base.rgb, r.base.labels, std::vector<std::uint8_t>(r.base.labels.size())};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto i = static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
            // Tints touch only the panes that the camera sees directly, so the two never claim
            // the same pixel where their rectangles meet at the pillar.
            if ((retouches & kSideTint) && kSideGlassRegion.contains(x, y) &&
                (r.sideTint.seen[i] & kSeenSideGlass))
                copyPixel(out, r.sideTint, i);
            if ((retouches & kScreenTint) && kWindscreenRegion.contains(x, y) &&
                (r.screenTint.seen[i] & kSeenWindscreen))
                copyPixel(out, r.screenTint, i);
            if ((retouches & kLowered) && kLoweringRegion.contains(x, y) &&
                differs(r.lowered, r.base, i))
                copyPixel(out, r.lowered, i);
            // The kit repaints the body; glass, wheels and ground keep the sober picture's pixels.
            const std::uint8_t bodySeen =
                kLoweringRegion.contains(x, y) ? r.lowered.seen[i] : r.base.seen[i];
            if ((retouches & kBodyKit) && kBodyKitRegion.contains(x, y) &&
                ((r.bodyKit.seen[i] | bodySeen) & kSeenBody)) {
                copyPixel(out, r.bodyKit, i);
                out.repainted[i] = r.bodyKit.seen[i] & kSeenBody;
            }
            if ((retouches & kBlackBonnet) && kBonnetRegion.contains(x, y) &&
                (r.blackBonnet.seen[i] & kSeenBonnet))
                copyPixel(out, r.blackBonnet, i);
        }
    return out;
}

}  // namespace photogen
