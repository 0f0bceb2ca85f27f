#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"

namespace iconwriter {

// A Windows icon file holding the picture as its only image: 8 bits per pixel,
// a 256-entry palette and a one-bit transparency mask, uncompressed.
std::vector<std::uint8_t> encodeIcon(const Picture& picture);

}  // namespace iconwriter
