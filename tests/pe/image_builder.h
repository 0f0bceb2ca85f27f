#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "resources.h"

// Writes small but complete PE files, so the reader can be tried on files
// whose every field is known, and on copies with one field broken.
namespace pe_fixture {

struct ResourceSpec {
    pe::ResourceId type;
    pe::ResourceId name;
    std::uint16_t language = 0;
    std::vector<std::uint8_t> data;
};

struct ImageSpec {
    std::uint16_t machine = 0x014C;
    std::uint16_t magic = 0x010B;
    std::uint16_t subsystem = 2;
    std::vector<std::string> dlls;
    // Listed as the tree must order them: named before numbered, each sorted.
    std::vector<ResourceSpec> resources;
};

// File offsets of the fields that the corruption tests break.
struct Landmarks {
    std::size_t dosSignature = 0;
    std::size_t peOffsetField = 0;
    std::size_t peSignature = 0;
    std::size_t sectionCount = 0;
    std::size_t optionalSize = 0;
    std::size_t magic = 0;
    std::size_t directoryCount = 0;
    std::size_t importDirectory = 0;
    std::size_t resourceDirectory = 0;
    std::size_t sectionHeader = 0;
    std::size_t firstImportName = 0;
    std::size_t resourceRoot = 0;
    std::size_t firstLanguageEntry = 0;
    std::size_t firstDataEntry = 0;
};

struct Built {
    std::vector<std::uint8_t> bytes;
    Landmarks at;
};

// One section at address 0x1000 holds the import table and then the
// resource tree; a list left empty leaves its data directory empty.
Built buildImage(const ImageSpec& spec);

// Writes a little-endian field of `width` bytes.
void put(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width,
         std::uint32_t value);

}  // namespace pe_fixture
