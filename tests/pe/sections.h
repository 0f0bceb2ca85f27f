#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "byte_view.h"

namespace pe {

struct Section {
    std::string name;
    std::uint32_t virtualAddress = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t rawOffset = 0;
    std::uint32_t rawSize = 0;
};

// Reads `count` entries of the section table and checks that each section's
// raw data lies inside the file.
std::vector<Section> readSections(ByteView file, std::size_t tableOffset, std::size_t count);

// Finds the file bytes behind a relative virtual address. Only bytes stored
// in the file are reachable: the zero-filled tail of a section is not data
// that any structure read here may point into.
class AddressMap {
  public:
    AddressMap(ByteView file, std::vector<Section> sections)
        : file_(file), sections_(std::move(sections)) {}

    // The `size` bytes at `rva`, all within one section.
    ByteView map(std::uint32_t rva, std::uint32_t size, const char* what) const;
    // The bytes from `rva` to the end of its section's stored data, for
    // structures that end with a terminator rather than a stated size.
    ByteView mapToEnd(std::uint32_t rva, const char* what) const;

  private:
    ByteView file_;
    std::vector<Section> sections_;
};

}  // namespace pe
