#pragma once

#include <cstdint>
#include <vector>

namespace photogen {

// Gives a composed 800 x 600 picture the look of a camera's: a slight lens softness, then a
// fixed sensor grain. Both depend only on pixel positions and values, so photographs that agree
// outside their retouches still agree there afterwards. Where `retouched` is set, as on the body
// kit's fresh paint, the pixels come from the retoucher's clean plate: they are settled within
// each surface of `labels` and take no grain.
std::vector<std::uint8_t> develop(const std::vector<std::uint8_t>& rgb,
                                  const std::vector<std::uint8_t>& retouched,
                                  const std::vector<std::uint8_t>& labels);

}  // namespace photogen
