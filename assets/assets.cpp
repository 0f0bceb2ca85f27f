#include "assets/assets.h"

namespace assets {

// Defined in the generated source: the photographs in identifier order, then the icon.
std::span<const std::uint8_t> embeddedFile(std::size_t index);

std::span<const std::uint8_t> photograph(preview::Photo photo) {
    return embeddedFile(static_cast<std::size_t>(photo));
}

std::span<const std::uint8_t> windowIcon() {
    return embeddedFile(preview::kPhotos.size());
}

}  // namespace assets
