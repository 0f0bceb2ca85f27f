#pragma once

#include <cstdint>
#include <vector>

#include "assets/jpeg.h"

// Re-encodes a decoded photograph in the forms libjpeg can write but the
// committed files do not use, to see how the decoder meets them.
namespace jpeg_variants {

enum class Form { Progressive, Grey, Cmyk };

std::vector<std::uint8_t> encode(const assets::RgbImage& image, Form form);

}  // namespace jpeg_variants
