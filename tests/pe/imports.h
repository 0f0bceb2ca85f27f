#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sections.h"

namespace pe {

// The DLL names of the import table at `rva`, which ends with an all-zero
// descriptor.
std::vector<std::string> readImportedDlls(const AddressMap& map, std::uint32_t rva);

}  // namespace pe
