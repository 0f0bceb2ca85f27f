#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "byte_view.h"
#include "resources.h"
#include "sections.h"

namespace pe {

inline constexpr std::uint16_t kMachineI386 = 0x014C;
inline constexpr std::uint16_t kMachineAmd64 = 0x8664;
inline constexpr std::uint16_t kMagicPe32 = 0x010B;
inline constexpr std::uint16_t kMagicPe32Plus = 0x020B;
inline constexpr std::uint16_t kSubsystemWindowsGui = 2;

// What the tests need to know of a program file.
struct Image {
    std::uint16_t machine = 0;
    std::uint16_t magic = 0;
    std::uint16_t subsystem = 0;
    std::vector<Section> sections;
    std::vector<std::string> importedDlls;
    std::vector<Resource> resources;
};

// Reads a PE file held in memory; throws FormatError for anything truncated
// or inconsistent.
Image readImage(std::span<const std::uint8_t> file);

}  // namespace pe
