#pragma once

#include <cstdint>
#include <vector>

namespace photogen {

// Gives a composed 800 x 600 picture the look of a camera's: a slight lens softness, then a
// fixed sensor grain. Both depend only on pixel positions and values, so photographs that agree
// outside their retouches still agree there afterwards. Where `airbrushed` is set, as on the
// body kit's fresh paint, the retoucher's brush has smoothed the grain away.
std::vector<std::uint8_t> develop(const std::vector<std::uint8_t>& rgb,
                                  const std::vector<std::uint8_t>& airbrushed);

}  // namespace photogen
