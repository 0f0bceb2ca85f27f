#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "byte_view.h"
#include "sections.h"

namespace pe {

// A resource type or name: a number, or a string of UTF-16 code units.
using ResourceId = std::variant<std::uint16_t, std::u16string>;

struct Resource {
    ResourceId type;
    ResourceId name;
    std::uint16_t language = 0;
    std::uint32_t codePage = 0;
    std::vector<std::uint8_t> data;
};

// Reads the three levels of the resource tree (type, name, language) whose
// root is `directory`, in the order the tree lists them.
std::vector<Resource> readResources(ByteView directory, const AddressMap& map);

}  // namespace pe
