#pragma once

#include <cstdint>
#include <span>

#include "preview/photo.h"

// The program's pictures, built into the executable.
namespace assets {

// The JPEG file of one photograph, byte for byte.
std::span<const std::uint8_t> photograph(preview::Photo photo);

// The window's icon file (ICO), byte for byte.
std::span<const std::uint8_t> windowIcon();

}  // namespace assets
